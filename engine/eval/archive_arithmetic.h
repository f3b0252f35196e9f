#pragma once
// Adaptive arithmetic stage of the weights archive: the Witten–Neal–Cleary coder with 16-bit code
// values and an order-0 model of the 256 byte values plus an end symbol (model indices 1…257, kept
// sorted by falling frequency; totals never exceed 16383). Bits are packed least significant first.
#include <cstdio>
#include <cstdint>

namespace corvo {

constexpr int ARITHMETIC_END_SYMBOL = 257;
constexpr int ARITHMETIC_MAX_TOTAL = 16383;

struct ArithmeticModel {
  int charToIndex[256];
  int indexToChar[ARITHMETIC_END_SYMBOL + 1];  // entry 0 and the end symbol's entry are unused
  int freq[ARITHMETIC_END_SYMBOL + 1];
  int cumFreq[ARITHMETIC_END_SYMBOL + 1];  // cumFreq[i] = sum of freq[j], j > i; cumFreq[0] the total
};

void startArithmeticModel(ArithmeticModel& model);
// Counts one more occurrence of model index symbol (1…256), halving all counts at the limit.
void updateArithmeticModel(ArithmeticModel& model, int symbol);

// Decodes until the end symbol. The reader drops the last byte decoded before it, so the result is
// the number of bytes decoded minus one; ARCHIVE_STAGE_FAILED when more bytes are decoded than fit
// in capacity or the end symbol comes first. Bits past the input read as 0. With progress set, a
// "." goes there before symbols 0, 4096, 8192, …
int decodeArithmetic(const std::uint8_t* in, int length, std::uint8_t* out, int capacity, std::FILE* progress);

// Codes the input, one filler byte that the reader drops, and the end symbol. Returns the coded
// length, or ARCHIVE_STAGE_FAILED when it exceeds capacity.
int encodeArithmetic(const std::uint8_t* in, int length, std::uint8_t* out, int capacity);

}  // namespace corvo
