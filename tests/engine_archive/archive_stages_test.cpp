// The five decoding stages of the weights archive and their inverses, one stage at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "engine/eval/archive_arithmetic.h"
#include "engine/eval/archive_block_sort.h"
#include "engine/eval/archive_buffers.h"
#include "engine/eval/archive_move_to_front.h"
#include "engine/eval/archive_run_length.h"
#include "tests/engine_archive/archive_test_data.h"

using namespace corvo;

namespace {

using Bytes = std::vector<std::uint8_t>;
using archive_test::randomBytes;
using archive_test::runs;

Bytes decodeRle(const Bytes& in, int capacity = ARCHIVE_BUFFER_SIZE) {
  Bytes out(static_cast<std::size_t>(capacity));
  const int n = decodeRunLength(in.data(), static_cast<int>(in.size()), out.data(), capacity);
  if (n < 0) return Bytes{0xEE, 0xEE, 0xEE, 0xEE};  // a marker no test expects
  out.resize(static_cast<std::size_t>(n));
  return out;
}

Bytes encodeRle(const Bytes& in) {
  Bytes out(in.size() * 4 / 3 + 8);
  const int n = encodeRunLength(in.data(), static_cast<int>(in.size()), out.data(), static_cast<int>(out.size()));
  EXPECT_GE(n, 0);
  out.resize(static_cast<std::size_t>(std::max(n, 0)));
  return out;
}

Bytes blockSorted(const Bytes& in) {
  Bytes out(in.size() + 13);
  const int n = blockSort(in.data(), static_cast<int>(in.size()), out.data(), static_cast<int>(out.size()));
  EXPECT_EQ(n, static_cast<int>(in.size()) + 13);
  return out;
}

Bytes unBlockSorted(const Bytes& in) {
  Bytes out(ARCHIVE_BUFFER_SIZE);
  std::vector<std::uint32_t> vector(in.size() + 1);
  const int n = inverseBlockSort(in.data(), static_cast<int>(in.size()), out.data(), ARCHIVE_BUFFER_SIZE, vector.data());
  if (n < 0) return Bytes{0xEE, 0xEE, 0xEE, 0xEE};
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::uint32_t bigEndianAt(const Bytes& b, std::size_t at) {
  return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

void putBigEndian(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = static_cast<std::uint8_t>(v >> (24 - 8 * k));
}

// The inputs every round trip runs through: empty, tiny, all-equal, runs, random, few symbols.
std::vector<Bytes> roundTripInputs() {
  std::vector<Bytes> inputs = {{}, {0}, {1}, {0, 0}, {1, 0}, {0, 0, 0}, {255, 255, 255, 255}};
  inputs.push_back(Bytes(1000, 0));
  inputs.push_back(Bytes(255 + 2, 7));
  inputs.push_back(Bytes(255 + 3, 7));
  inputs.push_back(Bytes(2 * 255 + 2, 9));
  inputs.push_back(runs(20000, 1));
  inputs.push_back(randomBytes(20000, 2));
  inputs.push_back(randomBytes(20000, 3, 3));
  inputs.push_back(randomBytes(5000, 4, 2));
  Bytes text;
  for (int i = 0; i < 300; ++i)
    for (char c : std::string("abracadabra ")) text.push_back(static_cast<std::uint8_t>(c));
  inputs.push_back(text);
  return inputs;
}

// The run rule: a byte equal to the two output before it takes a count; the state starts as 1, 0.
TEST(ArchiveRunLength, DecodesTheRunRuleFromTheInitialState) {
  struct Case {
    Bytes in;
    Bytes out;
  } cases[] = {
      {{0, 0, 3}, Bytes(5, 0)},   // the initial state counts as a previous 0
      {{7, 7, 3}, {7, 7, 3}},     // but not as a previous 7
      {{1, 0, 0, 2}, {1, 0, 0, 2}},  // nor once 1, 0 has really been output
      {{0, 0}, {0, 0}},           // a run at the end of the input takes no count
      {{5, 5, 5, 0, 5, 2}, Bytes(6, 5)},  // after a run both remembered bytes are its byte
      {{4, 4, 4, 1, 6, 4, 4}, {4, 4, 4, 4, 6, 4, 4}},
      {{}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(decodeRle(c.in), c.out);
}

// Count 255 adds 255 copies and calls for another count.
TEST(ArchiveRunLength, FollowsTheChainOf255Counts) {
  EXPECT_EQ(decodeRle({9, 9, 9, 255, 2}), Bytes(260, 9));
  EXPECT_EQ(decodeRle({9, 9, 9, 255, 255, 0}), Bytes(3 + 510, 9));
  EXPECT_EQ(decodeRle({9, 9, 9, 255}), Bytes(3 + 255, 9));  // a chain cut off by the end
  EXPECT_EQ(encodeRle(Bytes(3 + 255, 9)), (Bytes{9, 9, 9, 255, 0}));
  EXPECT_EQ(encodeRle(Bytes(3 + 254, 9)), (Bytes{9, 9, 9, 254}));
  EXPECT_EQ(encodeRle({0, 0}), (Bytes{0, 0, 0}));
}

// The decoder stops, rather than write past its buffer, whatever the counts say.
TEST(ArchiveRunLength, RefusesOutputBeyondCapacity) {
  Bytes chain = {0, 0};
  chain.insert(chain.end(), 4000, 255);
  Bytes out(ARCHIVE_BUFFER_SIZE);
  EXPECT_EQ(decodeRunLength(chain.data(), static_cast<int>(chain.size()), out.data(), ARCHIVE_BUFFER_SIZE),
            ARCHIVE_STAGE_FAILED);
  const Bytes exact = {0, 0, 3};
  EXPECT_EQ(decodeRunLength(exact.data(), 3, out.data(), 5), 5);
  EXPECT_EQ(decodeRunLength(exact.data(), 3, out.data(), 4), ARCHIVE_STAGE_FAILED);
  const Bytes plain = {1, 2, 3};
  EXPECT_EQ(decodeRunLength(plain.data(), 3, out.data(), 2), ARCHIVE_STAGE_FAILED);
  EXPECT_EQ(encodeRunLength(plain.data(), 3, out.data(), 2), ARCHIVE_STAGE_FAILED);
}

// Each byte is its place in a table that moves it to the front.
TEST(ArchiveMoveToFront, DecodesPlacesInTheMovingTable) {
  Bytes in = {1, 1, 0}, out(3);
  EXPECT_EQ(decodeMoveToFront(in.data(), 3, out.data(), 3), 3);
  EXPECT_EQ(out, (Bytes{1, 0, 0}));
  in = {255, 255, 0, 1};
  out.resize(4);
  decodeMoveToFront(in.data(), 4, out.data(), 4);
  EXPECT_EQ(out, (Bytes{255, 254, 254, 255}));
  EXPECT_EQ(decodeMoveToFront(in.data(), 4, out.data(), 3), ARCHIVE_STAGE_FAILED);
}

// Walking T from first gives the block back; the end symbol sorts after every byte value.
TEST(ArchiveBlockSort, MatchesTheNaiveRotationSort) {
  for (std::uint32_t seed = 0; seed < 120; ++seed) {
    const std::size_t size = seed % 20 == 0 ? seed / 20 : 1 + seed * 37 % 400;
    const Bytes in = seed % 3 == 0 ? runs(size, seed) : randomBytes(size, seed, 1 + seed % 5);
    // Symbols 0…255 and 256 for the end; rotations of in + end.
    std::vector<int> text(in.begin(), in.end());
    text.push_back(256);
    const int n = static_cast<int>(text.size());
    std::vector<int> starts(n);
    std::iota(starts.begin(), starts.end(), 0);
    std::sort(starts.begin(), starts.end(), [&](int a, int b) {
      for (int k = 0; k < n; ++k)
        if (text[(a + k) % n] != text[(b + k) % n]) return text[(a + k) % n] < text[(b + k) % n];
      return false;
    });
    const Bytes block = blockSorted(in);
    ASSERT_EQ(bigEndianAt(block, 0), in.size());
    const std::uint32_t first = bigEndianAt(block, 4 + n), last = bigEndianAt(block, 8 + n);
    for (int row = 0; row < n; ++row) {
      if (starts[row] == 0) {
        EXPECT_EQ(last, static_cast<std::uint32_t>(row));
      } else {
        EXPECT_EQ(block[4 + row], in[starts[row] - 1]) << "seed " << seed << " row " << row;
      }
      if (starts[row] == (n > 1 ? 1 : 0)) {
        EXPECT_EQ(first, static_cast<std::uint32_t>(row));
      }
    }
    EXPECT_EQ(unBlockSorted(block), in);
  }
}

// A block must say exactly its own size, and first and last must name rows of L.
TEST(ArchiveBlockSort, RejectsMalformedBlocks) {
  const Bytes good = blockSorted({3, 1, 4, 1, 5, 9, 2, 6});
  ASSERT_EQ(unBlockSorted(good), (Bytes{3, 1, 4, 1, 5, 9, 2, 6}));
  const Bytes failed = {0xEE, 0xEE, 0xEE, 0xEE};
  for (std::uint32_t n : {7u, 9u, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u}) {
    Bytes b = good;
    putBigEndian(b, 0, n);
    EXPECT_EQ(unBlockSorted(b), failed) << n;
  }
  for (std::size_t field : {good.size() - 8, good.size() - 4}) {
    for (std::uint32_t row : {9u, 10u, 0xFFFFFFFFu}) {
      Bytes b = good;
      putBigEndian(b, field, row);
      EXPECT_EQ(unBlockSorted(b), failed);
    }
  }
  EXPECT_EQ(unBlockSorted(Bytes(12, 0)), failed);
  EXPECT_EQ(unBlockSorted(Bytes(good.begin(), good.end() - 1)), failed);
  Bytes longer = good;
  longer.push_back(0);
  EXPECT_EQ(unBlockSorted(longer), failed);
  // first and last equal: a corrupt but in-range block decodes to something, within bounds.
  Bytes same = good;
  putBigEndian(same, good.size() - 8, bigEndianAt(good, good.size() - 4));
  EXPECT_EQ(unBlockSorted(same).size(), 8u);
}

// The model starts with byte b at index b + 1 and cum_freq[i] = 257 − i.
TEST(ArchiveArithmetic, ModelStartsAndAdaptsAsWittenNealCleary) {
  ArithmeticModel m;
  startArithmeticModel(m);
  EXPECT_EQ(m.cumFreq[0], 257);
  EXPECT_EQ(m.cumFreq[257], 0);
  EXPECT_EQ(m.freq[0], 0);
  EXPECT_EQ(m.charToIndex[0], 1);
  EXPECT_EQ(m.charToIndex[255], 256);
  // Byte 200 (index 201) counted once moves to index 1, and byte 0 takes its place.
  updateArithmeticModel(m, 201);
  EXPECT_EQ(m.charToIndex[200], 1);
  EXPECT_EQ(m.indexToChar[201], 0);
  EXPECT_EQ(m.freq[1], 2);
  EXPECT_EQ(m.cumFreq[0], 258);
  // At the limit every count halves, rounding up, before the next count.
  for (int k = 0; m.cumFreq[0] < ARITHMETIC_MAX_TOTAL; ++k) updateArithmeticModel(m, 1 + k % 3);
  updateArithmeticModel(m, 1);
  EXPECT_LT(m.cumFreq[0], ARITHMETIC_MAX_TOTAL / 2 + 300);
  int sum = 0;
  for (int i = ARITHMETIC_END_SYMBOL; i >= 1; --i) {
    EXPECT_EQ(m.cumFreq[i], sum);
    sum += m.freq[i];
    if (i < ARITHMETIC_END_SYMBOL) {
      EXPECT_GE(m.freq[i], m.freq[i + 1]);
    }
  }
  EXPECT_EQ(m.cumFreq[0], sum);
}

// The stage's length is one less than the bytes decoded before the end symbol: the last is dropped.
TEST(ArchiveArithmetic, OutputIsOneByteShortOfTheDecodedBytes) {
  const Bytes in = {'a', 'b', 'c'};
  Bytes coded(64), out(16, 0xAA);
  const int n = encodeArithmetic(in.data(), 3, coded.data(), 64);
  ASSERT_GT(n, 0);
  EXPECT_EQ(decodeArithmetic(coded.data(), n, out.data(), 16, nullptr), 3);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 3), in);
  EXPECT_EQ(out[3], 0);  // the filler byte: decoded, then dropped
  // Nothing but the end symbol (an all-zero stream decodes straight to it) leaves no length at all.
  EXPECT_EQ(decodeArithmetic(nullptr, 0, out.data(), 16, nullptr), ARCHIVE_STAGE_FAILED);
  // Bits are taken least significant first: the same stream with its bytes bit-reversed differs.
  Bytes reversed(coded.begin(), coded.begin() + n);
  for (auto& b : reversed) {
    std::uint8_t r = 0;
    for (int k = 0; k < 8; ++k) r = static_cast<std::uint8_t>(r | ((b >> k & 1) << (7 - k)));
    b = r;
  }
  Bytes other(16);
  const int m = decodeArithmetic(reversed.data(), n, other.data(), 16, nullptr);
  EXPECT_FALSE(m == 3 && Bytes(other.begin(), other.begin() + 3) == in);
}

// Decoding stops at the buffer's end however long the stream would go on.
TEST(ArchiveArithmetic, RefusesMoreBytesThanFit) {
  const Bytes zeros(ARCHIVE_BUFFER_SIZE, 0);
  Bytes coded(ARCHIVE_BUFFER_SIZE);
  const int n = encodeArithmetic(zeros.data(), ARCHIVE_BUFFER_SIZE, coded.data(), ARCHIVE_BUFFER_SIZE);
  ASSERT_GT(n, 0);
  Bytes out(ARCHIVE_BUFFER_SIZE);
  EXPECT_EQ(decodeArithmetic(coded.data(), n, out.data(), ARCHIVE_BUFFER_SIZE, nullptr), ARCHIVE_STAGE_FAILED);
  EXPECT_EQ(decodeArithmetic(coded.data(), n, out.data(), ARCHIVE_BUFFER_SIZE - 1, nullptr), ARCHIVE_STAGE_FAILED);
  const Bytes some = randomBytes(1000, 5);
  EXPECT_EQ(encodeArithmetic(some.data(), 1000, coded.data(), 100), ARCHIVE_STAGE_FAILED);
}

// The progress dot comes before symbols 0, 4096, 8192, … (the end symbol included).
TEST(ArchiveArithmetic, PrintsADotPer4096Symbols) {
  for (int length : {0, 4094, 4095, 10000}) {
    const Bytes in = randomBytes(static_cast<std::size_t>(length), 6, 16);
    Bytes coded(length + 64), out(length + 1);
    const int n = encodeArithmetic(in.data(), length, coded.data(), static_cast<int>(coded.size()));
    std::FILE* sink = std::tmpfile();
    ASSERT_NE(sink, nullptr);
    EXPECT_EQ(decodeArithmetic(coded.data(), n, out.data(), length + 1, sink), length);
    const long symbols = length + 2;  // the bytes, the filler and the end symbol
    EXPECT_EQ(std::ftell(sink), (symbols + 4095) / 4096) << length;
    std::fclose(sink);
  }
}

// Every stage's coder and decoder agree byte for byte on every kind of input.
TEST(ArchiveStages, EachStageRoundTrips) {
  std::vector<std::uint32_t> vector(ARCHIVE_BUFFER_SIZE);
  Bytes a(ARCHIVE_BUFFER_SIZE), b(ARCHIVE_BUFFER_SIZE);
  for (const Bytes& in : roundTripInputs()) {
    const int size = static_cast<int>(in.size());
    const std::string what = "input of " + std::to_string(size);
    EXPECT_EQ(decodeRle(encodeRle(in)), in) << what;

    ASSERT_EQ(encodeMoveToFront(in.data(), size, a.data(), ARCHIVE_BUFFER_SIZE), size);
    ASSERT_EQ(decodeMoveToFront(a.data(), size, b.data(), ARCHIVE_BUFFER_SIZE), size);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + size), in) << what;

    EXPECT_EQ(unBlockSorted(blockSorted(in)), in) << what;

    const int coded = encodeArithmetic(in.data(), size, a.data(), ARCHIVE_BUFFER_SIZE);
    ASSERT_GT(coded, 0);
    ASSERT_EQ(decodeArithmetic(a.data(), coded, b.data(), ARCHIVE_BUFFER_SIZE, nullptr), size) << what;
    EXPECT_EQ(Bytes(b.begin(), b.begin() + size), in) << what;
  }
}

// The block transform of a full weights file, and of a long all-equal block, comes back exactly.
TEST(ArchiveStages, BlockSortRoundTripsFullSizeBlocks) {
  for (const Bytes& in : {archive_test::weightsLike(7), Bytes(ARCHIVE_BUFFER_SIZE - 13, 128)})
    EXPECT_TRUE(unBlockSorted(blockSorted(in)) == in) << in.size();
}

}  // namespace
