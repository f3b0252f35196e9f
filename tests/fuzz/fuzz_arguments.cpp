// corvo's argument parser: the input is the argument list, separated by NUL bytes. Whatever is
// accepted holds only values the specs allow; a number reads back as its own digits, a real number
// is finite and in bounds, and only a repeated option holds more than one value.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/corvo/arguments.h"
#include "game/position_text.h"
#include "tests/fuzz/target_support.h"

using namespace corvo;

namespace {
const ArgumentSpec SPECS[] = {
    {"DEPTH", ARGUMENT_NUMBER, "DEPTH", "a depth", 1, 14},
    {"FILE", ARGUMENT_TEXT, "FILE", "a file"},
    {"--position", ARGUMENT_POSITION, "TEXT", EXPECTS_POSITION},
    {"--level", ARGUMENT_NUMBER, "N", EXPECTS_LEVEL, 1, 18, isLevel},
    {"--seed", ARGUMENT_NUMBER, "S", "a seed", 0, 4294967295L},
    {"--wld", ARGUMENT_FLAG, "", ""},
    {"--moves", ARGUMENT_TEXT, "f5d6", "moves"},
    {"--solved", ARGUMENT_TEXT, "FILE", "a labels file", 0, 0, nullptr, false, true},
    {"--rate", ARGUMENT_REAL, "R", "a rate", 0, 10},
};
constexpr int COUNT = sizeof SPECS / sizeof SPECS[0];
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words{"fuzz"};
  std::string word;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) words.push_back(word), word.clear();
    else word += static_cast<char>(data[i]);
  }
  if (size) words.push_back(word);
  if (words.size() > 64) return 0;
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  ArgumentValue values[COUNT];
  std::FILE* keep = stderr;
  stderr = std::fopen("/dev/null", "w");  // the refusals are the parser's business, not the fuzzer's log
  const bool ok = readArguments("fuzz", SPECS, COUNT, static_cast<int>(argv.size()), argv.data(), values);
  std::fclose(stderr);
  stderr = keep;
  if (!ok) return 0;
  for (int i = 0; i < COUNT; ++i) {
    if (!values[i].given) continue;
    const ArgumentSpec& s = SPECS[i];
    if (s.kind == ARGUMENT_NUMBER) {
      FUZZ_CHECK(values[i].number >= s.low && values[i].number <= s.high && (!s.accepts || s.accepts(values[i].number)));
      std::string digits = values[i].text;
      digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
      FUZZ_CHECK(digits == std::to_string(values[i].number));
    }
    if (s.kind == ARGUMENT_POSITION) {
      GameBoard again;
      FUZZ_CHECK(parsePositionText(values[i].text, again));
      FUZZ_CHECK(!std::memcmp(&again, &values[i].board, sizeof again));
    }
    if (s.kind == ARGUMENT_REAL)
      FUZZ_CHECK(std::isfinite(values[i].real) && values[i].real >= s.low && values[i].real <= s.high);
    if (s.kind == ARGUMENT_TEXT) FUZZ_CHECK(values[i].text && *values[i].text);
    // Only a repeated option keeps more than one value; the last one is its text.
    FUZZ_CHECK(s.kind == ARGUMENT_FLAG || (!values[i].texts.empty() && values[i].texts.back() == values[i].text));
    FUZZ_CHECK(s.repeated || values[i].texts.size() <= 1);
  }
  return 0;
}
