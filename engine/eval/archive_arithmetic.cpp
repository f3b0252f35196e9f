#include "engine/eval/archive_arithmetic.h"

#include <algorithm>
#include <array>
#include <bit>

#include "engine/eval/archive_buffers.h"

namespace corvo {

namespace {
constexpr std::uint32_t TOP_VALUE = 65535;
// 65535 / 4 + 1 = 16384, which puts the next two bounds at 32768 and 49152.
constexpr std::uint32_t FIRST_QUARTER = TOP_VALUE / 4 + 1;
constexpr std::uint32_t HALF = 2 * FIRST_QUARTER;
constexpr std::uint32_t THIRD_QUARTER = 3 * FIRST_QUARTER;
constexpr int PROGRESS_INTERVAL = 4096;

// The stream's bits in reading order, most significant first in a 64-bit window, so that the
// decoder takes the k bits of a renormalisation at once. Bits past the input read as 0.
struct BitInput {
  const std::uint8_t* data;
  int length;
  int position = 0;
  std::uint64_t window = 0;
  int count = 0;  // bits held in the window
  // k at most 16.
  std::uint32_t take(int k) {
    if (count < k) refill();
    const std::uint32_t bits = k ? static_cast<std::uint32_t>(window >> (64 - k)) : 0;
    window <<= k;
    count -= k;
    return bits;
  }
  void refill() {
    for (; count <= 56; count += 8) {
      const std::uint8_t byte = position < length ? REVERSED_BITS[data[position++]] : 0;
      window |= std::uint64_t{byte} << (56 - count);
    }
  }
  static constexpr auto REVERSED_BITS = [] {
    std::array<std::uint8_t, 256> table{};
    for (int b = 0; b < 256; ++b)
      for (int k = 0; k < 8; ++k) table[b] = static_cast<std::uint8_t>(table[b] | ((b >> k & 1) << (7 - k)));
    return table;
  }();
};

struct BitOutput {
  std::uint8_t* data;
  int capacity;
  int length = 0;
  int bit = 0;
  long pending = 0;  // opposite bits owed after the next bit
  bool overflow = false;
  void put(int b) {
    // A byte is opened by its first bit, so length already counts a partly filled last byte.
    if (bit == 0) {
      if (length >= capacity) {
        overflow = true;
        return;
      }
      data[length++] = 0;
    }
    if (b) data[length - 1] = static_cast<std::uint8_t>(data[length - 1] | 1 << bit);
    bit = (bit + 1) & 7;
  }
  // With pending at 2, a 0 goes out as 0, 1, 1.
  void putWithPending(int b) {
    put(b);
    for (; pending > 0 && !overflow; --pending) put(!b);
  }
};

void encodeSymbol(ArithmeticModel& model, int symbol, std::uint32_t& low, std::uint32_t& high, BitOutput& bits) {
  const std::uint32_t range = high - low + 1;
  const auto total = static_cast<std::uint32_t>(model.cumFreq[0]);
  // high goes first because both lines need the old low. In a fresh model byte 0 has index 1 and
  // gets 65280…65535.
  high = low + range * static_cast<std::uint32_t>(model.cumFreq[symbol - 1]) / total - 1;
  low = low + range * static_cast<std::uint32_t>(model.cumFreq[symbol]) / total;
  for (;;) {
    if (high < HALF) {
      bits.putWithPending(0);
    } else if (low >= HALF) {
      bits.putWithPending(1);
      low -= HALF, high -= HALF;
    } else if (low >= FIRST_QUARTER && high < THIRD_QUARTER) {
      // The interval straddles the middle, so the bit is still unknown, but the one after it must
      // be its opposite.
      ++bits.pending;
      low -= FIRST_QUARTER, high -= FIRST_QUARTER;
    } else {
      // Here the range is above 16384, more than any total, so even a count of 1 gets a non-empty
      // interval.
      break;
    }
    low = 2 * low, high = 2 * high + 1;
  }
}
}  // namespace

void startArithmeticModel(ArithmeticModel& model) {
  for (int c = 0; c < 256; ++c) {
    model.charToIndex[c] = c + 1;
    model.indexToChar[c + 1] = c;
  }
  model.indexToChar[0] = model.indexToChar[ARITHMETIC_END_SYMBOL] = 0;
  for (int i = 0; i <= ARITHMETIC_END_SYMBOL; ++i) {
    model.freq[i] = 1;
    model.cumFreq[i] = ARITHMETIC_END_SYMBOL - i;
  }
  model.freq[0] = 0;
}

void updateArithmeticModel(ArithmeticModel& model, int symbol) {
  if (model.cumFreq[0] == ARITHMETIC_MAX_TOTAL) {
    int cum = 0;
    for (int i = ARITHMETIC_END_SYMBOL; i >= 0; --i) {
      model.freq[i] = (model.freq[i] + 1) / 2;
      model.cumFreq[i] = cum;
      cum += model.freq[i];
    }
  }
  // freq[0] is 0 and every other count at least 1, so the search stops at index 1.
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
  // In masked blocks of 32 rather than up to i: a fixed run of vector adds within a block, where a
  // trip count that changed each symbol cost a sixth of the decoder's time (blocks, not the whole
  // array, so that narrow vectors pay for no more than the symbol needs). i <= 256: every block
  // ends by index 255.
  constexpr int BLOCK = 32;
  for (int b = 0; b < i; b += BLOCK)
    for (int k = 0; k < BLOCK; ++k) model.cumFreq[b + k] += b + k < i ? 1 : 0;
}

int decodeArithmetic(const std::uint8_t* in, int length, std::uint8_t* out, int capacity, std::FILE* progress) {
  ArithmeticModel model;
  startArithmeticModel(model);
  BitInput bits{in, length < 0 ? 0 : length};
  // Products stay below 2^16 × 16383 < 2^32, so 32-bit registers are exact.
  std::uint32_t low = 0, high = TOP_VALUE, value = bits.take(16);
  // low <= value <= high holds for every bit stream: cum < total, the symbol found is one whose
  // interval holds value, and value shares the leading bits that low and high share.
  for (long sequence = 0;; ++sequence) {
    if (progress && sequence % PROGRESS_INTERVAL == 0) std::fputc('.', progress);
    const std::uint32_t range = high - low + 1;
    const auto total = static_cast<std::uint32_t>(model.cumFreq[0]);
    const std::uint32_t cum = ((value - low + 1) * total - 1) / range;
    // The first index from 1 whose cumFreq is at most cum, as a scan would find it, but counted:
    // cumFreq falls with the index (every count from 1 on is at least 1) down to 0 at the end symbol,
    // so the indices above cum are 1…s − 1. Sixteen at a time first, then within the sixteen, each a
    // count of independent compares: weights data spreads over the indices, and a scan went through
    // 80 of them a symbol.
    int coarse = 0;
    for (int t = 1; t < 16; ++t) coarse += static_cast<std::uint32_t>(model.cumFreq[16 * t]) > cum;
    const int* block = model.cumFreq + 16 * coarse + 1;
    int fine = 0;
    for (int k = 0; k < 16; ++k) fine += static_cast<std::uint32_t>(block[k]) > cum;
    const int s = 16 * coarse + fine + 1;
    high = low + range * static_cast<std::uint32_t>(model.cumFreq[s - 1]) / total - 1;
    low = low + range * static_cast<std::uint32_t>(model.cumFreq[s]) / total;
    // The renormalisation in two strides instead of a bit at a time, whose branches the bits decide.
    // First every leading bit that low and high share goes out (the halves' steps: subtracting HALF
    // and doubling is a shift within 16 bits, value's bit being theirs).
    const int same = std::countl_zero(static_cast<std::uint16_t>(low ^ high));
    low = low << same & TOP_VALUE;
    high = (high << same | ((1u << same) - 1)) & TOP_VALUE;
    value = (value << same | bits.take(same)) & TOP_VALUE;
    // Then the middle steps while low is 01… and high 10…: each drops the second bit of all three and
    // keeps the first; they never lead back to a halves' step.
    const int middle = std::min(std::countl_one(static_cast<std::uint16_t>(low << 1)),
                                std::countl_zero(static_cast<std::uint16_t>(high << 1 | 1)));
    constexpr std::uint32_t BELOW_HALF = HALF - 1;
    low = low << middle & BELOW_HALF;
    high = HALF | (high << middle & BELOW_HALF) | ((1u << middle) - 1);
    value = (value & HALF) | (value << middle & BELOW_HALF) | bits.take(middle);
    if (s == ARITHMETIC_END_SYMBOL) return sequence > 0 ? static_cast<int>(sequence - 1) : ARCHIVE_STAGE_FAILED;
    if (sequence >= capacity) return ARCHIVE_STAGE_FAILED;
    out[sequence] = static_cast<std::uint8_t>(model.indexToChar[s]);
    updateArithmeticModel(model, s);
  }
}

int encodeArithmetic(const std::uint8_t* in, int length, std::uint8_t* out, int capacity) {
  if (length < 0) return ARCHIVE_STAGE_FAILED;
  ArithmeticModel model;
  startArithmeticModel(model);
  BitOutput bits{out, capacity};
  std::uint32_t low = 0, high = TOP_VALUE;
  for (int i = 0; i <= length && !bits.overflow; ++i) {
    const int symbol = model.charToIndex[i < length ? in[i] : 0];
    encodeSymbol(model, symbol, low, high, bits);
    updateArithmeticModel(model, symbol);
  }
  encodeSymbol(model, ARITHMETIC_END_SYMBOL, low, high, bits);
  // Two more bits pick a value inside the final interval whatever bits the reader sees after them.
  ++bits.pending;
  // Bits 01 select 16384…32767 and bits 10 select 32768…49151, whichever quarter the interval
  // fully covers.
  bits.putWithPending(low < FIRST_QUARTER ? 0 : 1);
  return bits.overflow ? ARCHIVE_STAGE_FAILED : bits.length;
}

}  // namespace corvo
