/*
 * Codes bytes by narrowing an interval low…high, and decodes by narrowing the same interval around
 * a 16-bit value. Both directions start from the same flat model and update it after each byte, so
 * scaling, halving and update order must stay identical on both sides. Settled leading bits leave
 * the interval as it is doubled, which keeps it wide enough for the next symbol.
 */
#include "engine/eval/archive_arithmetic.h"

#include "engine/eval/archive_buffers.h"

namespace {
constexpr std::uint32_t TOP_VALUE = 65535;
// 65535 / 4 + 1 = 16384, which puts the next two bounds at 32768 and 49152.
constexpr std::uint32_t FIRST_QUARTER = TOP_VALUE / 4 + 1;
constexpr std::uint32_t HALF = 2 * FIRST_QUARTER;
constexpr std::uint32_t THIRD_QUARTER = 3 * FIRST_QUARTER;
constexpr int PROGRESS_INTERVAL = 4096;

struct BitInput {
  const std::uint8_t* data;
  int length;
  int position = 0;
  int bit = 0;
  int next() {
    // The decoder holds 16 bits ahead of its decisions, so it normally reads past the coded end.
    if (position >= length) return 0;
    const int b = data[position] >> bit & 1;
    if (++bit == 8) bit = 0, ++position;
    return b;
  }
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
      // Rounding up keeps used counts at 1 or more and leaves freq[0] at 0; falling order
      // survives.
      model.freq[i] = (model.freq[i] + 1) / 2;
      model.cumFreq[i] = cum;
      cum += model.freq[i];
    }
  }
  // freq[0] is 0 and every other count at least 1, so the search stops at index 1.
  int i = symbol;
  while (model.freq[i] == model.freq[i - 1]) --i;
  // Moving the symbol to the front of its equal counts keeps the order after the increment: 3, 2,
  // 2, 2 with symbol 4 becomes 3, 3, 2, 2.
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

int decodeArithmetic(const std::uint8_t* in, int length, std::uint8_t* out, int capacity, std::FILE* progress) {
  ArithmeticModel model;
  startArithmeticModel(model);
  BitInput bits{in, length < 0 ? 0 : length};
  // Products stay below 2^16 × 16383 < 2^32, so 32-bit registers are exact.
  std::uint32_t low = 0, high = TOP_VALUE, value = 0;
  for (int k = 0; k < 16; ++k) value = 2 * value + static_cast<std::uint32_t>(bits.next());
  // low <= value <= high holds for every bit stream, so cum < total and the symbol search ends at an
  // index whose interval holds value; the index bound below only guards that reasoning.
  for (long sequence = 0;; ++sequence) {
    if (progress && sequence % PROGRESS_INTERVAL == 0) std::fputc('.', progress);
    const std::uint32_t range = high - low + 1;
    const auto total = static_cast<std::uint32_t>(model.cumFreq[0]);
    // Inverts the encoder's rounding: in a fresh model value 65280 gives 256 and index 1, while
    // 65279 gives 255 and index 2.
    const std::uint32_t cum = ((value - low + 1) * total - 1) / range;
    int s = 1;
    while (s < ARITHMETIC_END_SYMBOL && static_cast<std::uint32_t>(model.cumFreq[s]) > cum) ++s;
    high = low + range * static_cast<std::uint32_t>(model.cumFreq[s - 1]) / total - 1;
    low = low + range * static_cast<std::uint32_t>(model.cumFreq[s]) / total;
    for (;;) {
      if (high < HALF) {
      } else if (low >= HALF) {
        value -= HALF, low -= HALF, high -= HALF;
      } else if (low >= FIRST_QUARTER && high < THIRD_QUARTER) {
        value -= FIRST_QUARTER, low -= FIRST_QUARTER, high -= FIRST_QUARTER;
      } else {
        break;
      }
      low = 2 * low, high = 2 * high + 1, value = 2 * value + static_cast<std::uint32_t>(bits.next());
    }
    if (s == ARITHMETIC_END_SYMBOL) return sequence > 0 ? static_cast<int>(sequence - 1) : ARCHIVE_STAGE_FAILED;
    // The filler is stored too, so 3 data bytes need a capacity of 4.
    if (sequence >= capacity) return ARCHIVE_STAGE_FAILED;
    // Read the byte before the update, which may move it to another index.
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
