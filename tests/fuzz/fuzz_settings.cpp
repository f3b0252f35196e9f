// "defaults.dat": any bytes decode into settings within their ranges, and what the writer makes of
// them reads back as the same settings.
#include <cstring>

#include "tests/fuzz/target_support.h"
#include "ui/settings.h"

using namespace corvo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Settings settings;
  decodeSettings(data, size, settings);
  FUZZ_CHECK(isMenuLevel(settings.level));
  FUZZ_CHECK(std::memchr(settings.defaultName, 0, sizeof settings.defaultName) != nullptr);
  FUZZ_CHECK(std::memchr(settings.defaultServerAddress, 0, sizeof settings.defaultServerAddress) != nullptr);
  const std::vector<std::uint8_t> bytes = encodeSettings(settings);
  Settings back;
  FUZZ_CHECK(decodeSettings(bytes.data(), bytes.size(), back) == SETTINGS_READ);
  FUZZ_CHECK(encodeSettings(back) == bytes);
  return 0;
}
