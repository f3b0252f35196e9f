// The archive's decoders against plain reference forms of the same coder: the fast forms must give
// the same bytes and the same result on every stream, the well-formed and the random.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/eval/archive_arithmetic.h"
#include "engine/eval/archive_buffers.h"
#include "tests/engine_archive/archive_test_data.h"

using namespace corvo;

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Decoded {
  int result;
  Bytes bytes;
  bool operator==(const Decoded&) const = default;
};

// The model's count as written down: halve at the limit, move the symbol to the front of its run of
// equal counts, add one to it and to every total before it.
void referenceUpdate(ArithmeticModel& model, int symbol) {
  if (model.cumFreq[0] == ARITHMETIC_MAX_TOTAL) {
    int cum = 0;
    for (int i = ARITHMETIC_END_SYMBOL; i >= 0; --i) {
      model.freq[i] = (model.freq[i] + 1) / 2;
      model.cumFreq[i] = cum;
      cum += model.freq[i];
    }
  }
  int i = symbol;
  while (model.freq[i] == model.freq[i - 1]) --i;
  if (i < symbol) {
    const int atI = model.indexToChar[i], atSymbol = model.indexToChar[symbol];
    model.indexToChar[i] = atSymbol;
    model.indexToChar[symbol] = atI;
    model.charToIndex[atI] = symbol;
    model.charToIndex[atSymbol] = i;
  }
  ++model.freq[i];
  while (i > 0) ++model.cumFreq[--i];
}

// The coder as written down: a linear symbol search and one bit per renormalisation step.
Decoded referenceArithmetic(const Bytes& in, int capacity) {
  constexpr std::uint32_t TOP = 65535, QUARTER = TOP / 4 + 1, HALF = 2 * QUARTER, THIRD = 3 * QUARTER;
  ArithmeticModel model;
  startArithmeticModel(model);
  std::size_t position = 0;
  int bit = 0;
  auto next = [&]() -> std::uint32_t {
    if (position >= in.size()) return 0;
    const std::uint32_t b = in[position] >> bit & 1;
    if (++bit == 8) bit = 0, ++position;
    return b;
  };
  Bytes out(static_cast<std::size_t>(capacity));
  std::uint32_t low = 0, high = TOP, value = 0;
  for (int k = 0; k < 16; ++k) value = 2 * value + next();
  for (long sequence = 0;; ++sequence) {
    const std::uint32_t range = high - low + 1;
    const auto total = static_cast<std::uint32_t>(model.cumFreq[0]);
    const std::uint32_t cum = ((value - low + 1) * total - 1) / range;
    int s = 1;
    while (s < ARITHMETIC_END_SYMBOL && static_cast<std::uint32_t>(model.cumFreq[s]) > cum) ++s;
    high = low + range * static_cast<std::uint32_t>(model.cumFreq[s - 1]) / total - 1;
    low = low + range * static_cast<std::uint32_t>(model.cumFreq[s]) / total;
    for (;;) {
      if (high < HALF) {
      } else if (low >= HALF) {
        value -= HALF, low -= HALF, high -= HALF;
      } else if (low >= QUARTER && high < THIRD) {
        value -= QUARTER, low -= QUARTER, high -= QUARTER;
      } else {
        break;
      }
      low = 2 * low, high = 2 * high + 1, value = 2 * value + next();
    }
    if (s == ARITHMETIC_END_SYMBOL) {
      const int n = sequence > 0 ? static_cast<int>(sequence - 1) : ARCHIVE_STAGE_FAILED;
      out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
      return {n, out};
    }
    if (sequence >= capacity) return {ARCHIVE_STAGE_FAILED, {}};
    out[static_cast<std::size_t>(sequence)] = static_cast<std::uint8_t>(model.indexToChar[s]);
    referenceUpdate(model, s);
  }
}

Decoded fastArithmetic(const Bytes& in, int capacity) {
  Bytes out(static_cast<std::size_t>(capacity));
  const int n = decodeArithmetic(in.data(), static_cast<int>(in.size()), out.data(), capacity, nullptr);
  if (n == ARCHIVE_STAGE_FAILED) return {n, {}};
  out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return {n, out};
}

Bytes coded(const Bytes& in) {
  Bytes out(in.size() * 2 + 64);
  const int n = encodeArithmetic(in.data(), static_cast<int>(in.size()), out.data(), static_cast<int>(out.size()));
  EXPECT_GT(n, 0);
  out.resize(static_cast<std::size_t>(n > 0 ? n : 0));
  return out;
}

// Streams that reach every path: long runs of one symbol (deep halves' steps, the model's halving),
// few symbols, all 256 in turn, skewed, random bits (any stream decodes to something), and coded
// streams cut short or with bits flipped.
std::vector<Bytes> arithmeticStreams() {
  std::vector<Bytes> streams = {{}, {0}, {0xFF}, {0, 0}, {0xFF, 0xFF, 0xFF}};
  streams.push_back(coded(Bytes(30000, 0)));
  streams.push_back(coded(archive_test::randomBytes(30000, 11, 2)));
  streams.push_back(coded(archive_test::randomBytes(30000, 12, 256)));
  streams.push_back(coded(archive_test::runs(30000, 13)));
  Bytes ramp;
  for (int i = 0; i < 40000; ++i) ramp.push_back(static_cast<std::uint8_t>(i * i % 251 < 200 ? i % 7 : i % 256));
  streams.push_back(coded(ramp));
  for (std::uint32_t seed = 20; seed < 40; ++seed) streams.push_back(archive_test::randomBytes(4000, seed));
  Bytes cut = coded(archive_test::randomBytes(20000, 14, 40));
  cut.resize(cut.size() / 2);
  streams.push_back(cut);
  Bytes flipped = coded(archive_test::randomBytes(20000, 15, 9));
  for (std::size_t i = 100; i < flipped.size(); i += 997) flipped[i] ^= 0x10;
  streams.push_back(flipped);
  return streams;
}

// The model's update against the plain one over long runs of counts (every halving included), and
// the decoders over the streams below.
TEST(ArchiveDecoderReference, ModelCountsAsThePlainOne) {
  ArithmeticModel fast, plain;
  startArithmeticModel(fast);
  startArithmeticModel(plain);
  const Bytes symbols = archive_test::randomBytes(60000, 16, 256);
  for (std::size_t k = 0; k < symbols.size(); ++k) {
    // skewed towards the front, as coded data is, with every index reached
    const int symbol = 1 + (k % 3 == 0 ? symbols[k] : symbols[k] % 12);
    updateArithmeticModel(fast, symbol);
    referenceUpdate(plain, symbol);
    ASSERT_EQ(std::memcmp(&fast, &plain, sizeof fast), 0) << "after count " << k;
  }
}

TEST(ArchiveDecoderReference, ArithmeticMatchesTheBitAtATimeCoder) {
  for (const Bytes& stream : arithmeticStreams()) {
    for (int capacity : {ARCHIVE_BUFFER_SIZE, 5000, 1}) {
      EXPECT_EQ(fastArithmetic(stream, capacity), referenceArithmetic(stream, capacity))
          << "stream of " << stream.size() << " bytes, capacity " << capacity;
    }
  }
}

}  // namespace
