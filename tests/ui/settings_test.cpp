#include "ui/settings.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <vector>

#include "platform/status_channel.h"
#include "ui/ui_settings.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace corvo;

namespace {
Settings sample() {
  Settings s;
  s.level = 18;
  s.timeLimitMinutes = 30;
  s.showMoves = 1;
  s.searchInfo = 1;
  s.animationSpeed = 2;
  s.tableSizeIndex = 5;
  s.openingsMode = 3;
  s.brain = 2;
  s.pauseTenths = 12;
  s.pauseOnlyOnPass = 0;
  std::strcpy(s.defaultServerAddress, "othello.example.net");
  std::strcpy(s.defaultName, "Ann Marten");
  return s;
}

void expectSame(const Settings& a, const Settings& b) {
  EXPECT_EQ(a.level, b.level);
  EXPECT_EQ(a.timeLimitMinutes, b.timeLimitMinutes);
  EXPECT_EQ(a.showMoves, b.showMoves);
  EXPECT_EQ(a.searchInfo, b.searchInfo);
  EXPECT_EQ(a.animationSpeed, b.animationSpeed);
  EXPECT_EQ(a.tableSizeIndex, b.tableSizeIndex);
  EXPECT_EQ(a.openingsMode, b.openingsMode);
  EXPECT_EQ(a.brain, b.brain);
  EXPECT_EQ(a.pauseTenths, b.pauseTenths);
  EXPECT_EQ(a.pauseOnlyOnPass, b.pauseOnlyOnPass);
  EXPECT_STREQ(a.defaultServerAddress, b.defaultServerAddress);
  EXPECT_STREQ(a.defaultName, b.defaultName);
}
}  // namespace

// Every field sits at its fixed offset, little-endian, texts without terminators.
TEST(SettingsFile, LayoutAtExactOffsets) {
  std::vector<std::uint8_t> b = encodeSettings(sample());
  ASSERT_EQ(b.size(), 33u + 19 + 10);
  EXPECT_EQ(b[0], 18);
  EXPECT_EQ(b[1], 30);
  EXPECT_EQ(b[2], 1);
  EXPECT_EQ(b[3], 1);
  EXPECT_EQ(b[4], 2);
  EXPECT_EQ(b[5], 5);
  EXPECT_EQ(b[9], 3);
  EXPECT_EQ(b[13], 2);
  EXPECT_EQ(b[17], 12);
  EXPECT_EQ(b[21], 0);
  EXPECT_EQ(b[25], 19);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&b[29]), 19), "othello.example.net");
  EXPECT_EQ(b[29 + 19], 10);  // a 10-character name is stored with its length 10
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&b[33 + 19]), 10), "Ann Marten");
  for (int i : {6, 7, 8, 26, 27, 28}) EXPECT_EQ(b[i], 0) << i;
}

// Settings written to the file and read back are the same, and a missing file changes nothing.
TEST(SettingsFile, WrittenAndReadBack) {
  TempFolder folder;
  const std::string path = folder.file("defaults.dat");
  ASSERT_TRUE(writeSettingsFile(path.c_str(), sample()));
  Settings back;
  EXPECT_EQ(readSettingsFile(path.c_str(), back), SETTINGS_READ);
  expectSame(back, sample());
  std::remove(path.c_str());
  Settings untouched;
  EXPECT_EQ(readSettingsFile(path.c_str(), untouched), 0);
  expectSame(untouched, Settings{});
}

// A short file sets the fields it holds; every later field keeps its value.
TEST(SettingsFile, ShortFileKeepsLaterFields) {
  std::vector<std::uint8_t> b = encodeSettings(sample());
  for (std::size_t cut : {0u, 1u, 5u, 7u, 21u, 27u, 40u}) {
    Settings s;
    EXPECT_EQ(decodeSettings(b.data(), cut, s), SETTINGS_READ) << cut;
    EXPECT_EQ(s.level, cut >= 1 ? 18 : 1) << cut;
    EXPECT_EQ(s.animationSpeed, cut >= 5 ? 2 : 1) << cut;
    EXPECT_EQ(s.tableSizeIndex, cut >= 9 ? 5 : 3) << cut;
    EXPECT_EQ(s.pauseOnlyOnPass, cut >= 25 ? 0 : 1) << cut;
    // A text cut short ends where the file's bytes end.
    if (cut == 40) {
      EXPECT_STREQ(s.defaultServerAddress, "othello.exa");
    }
    EXPECT_STREQ(s.defaultName, "") << cut;
  }
}

// Length fields beyond the buffers or negative are rejected: that text and everything after it keep
// their built-in values, the fields before it are read.
TEST(SettingsFile, BadLengthsRejected) {
  struct Case {
    int offset;
    std::int32_t length;
    bool addressRead;
  };
  const Case cases[] = {{25, 68, false}, {25, -1, false}, {25, 0x7fffffff, false}, {48, 220, true}, {48, -5, true}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> b = encodeSettings(sample());
    for (int i = 0; i < 4; ++i) b[c.offset + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(c.length) >> (8 * i));
    Settings s;
    EXPECT_EQ(decodeSettings(b.data(), b.size(), s), SETTINGS_REJECTED_FIELDS) << c.offset << " " << c.length;
    EXPECT_EQ(s.level, 18);
    EXPECT_EQ(s.pauseTenths, 12);
    EXPECT_STREQ(s.defaultServerAddress, c.addressRead ? "othello.example.net" : "");
    EXPECT_STREQ(s.defaultName, "");
  }
  // The largest lengths that fit are read.
  Settings full = sample();
  std::memset(full.defaultServerAddress, 'a', SERVER_ADDRESS_CHARS);
  std::memset(full.defaultName, 'n', DEFAULT_NAME_CHARS);
  std::vector<std::uint8_t> b = encodeSettings(full);
  Settings s;
  EXPECT_EQ(decodeSettings(b.data(), b.size(), s), SETTINGS_READ);
  expectSame(s, full);
}

// Values outside their menus' sets keep the built-in ones, the others are still read.
TEST(SettingsFile, OutOfRangeValuesKeepBuiltIns) {
  struct Case {
    int offset;
    int value;
  };
  for (Case c : {Case{0, 7}, Case{0, 0}, Case{1, 4}, Case{2, 2}, Case{4, 3}, Case{5, 6}, Case{9, 4}, Case{13, 3}}) {
    std::vector<std::uint8_t> b = encodeSettings(sample());
    b[c.offset] = static_cast<std::uint8_t>(c.value);
    Settings s;
    EXPECT_EQ(decodeSettings(b.data(), b.size(), s), SETTINGS_REJECTED_FIELDS) << c.offset;
    Settings builtIn;
    EXPECT_EQ(s.level, c.offset == 0 ? builtIn.level : 18);
    EXPECT_EQ(s.tableSizeIndex, c.offset == 5 ? builtIn.tableSizeIndex : 5);
    EXPECT_STREQ(s.defaultName, "Ann Marten");
  }
}

namespace {
std::vector<std::string> settingsStatus;
void keepSettingsStatus(const char* text) { settingsStatus.emplace_back(text); }
}  // namespace

// A settings file that cannot be rewritten keeps its old contents, and writeSettings says so.
TEST(SettingsFile, FailedWriteKeepsTheOldFileAndIsReported) {
  std::string pattern = std::string(CORVO_BINARY_DIR) + "/settings-XXXXXX";
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::string path = pattern + "/defaults.dat";
  ASSERT_TRUE(writeSettingsFile(path.c_str(), sample()));
  ASSERT_EQ(mkdir((path + ".tmp").c_str(), 0700), 0);  // the temporary file cannot be made
  EXPECT_FALSE(writeSettingsFile(path.c_str(), Settings{}));
  Settings back;
  EXPECT_EQ(readSettingsFile(path.c_str(), back), SETTINGS_READ);
  expectSame(back, sample());
  settingsStatus.clear();
  setStatusSink(keepSettingsStatus);
  EXPECT_FALSE(writeSettings(path.c_str()));
  setStatusSink(nullptr);
  ASSERT_EQ(settingsStatus.size(), 1u);
  EXPECT_EQ(settingsStatus[0], "Cannot write the settings file " + path + ": the settings are not saved.");
  EXPECT_EQ(readSettingsFile(path.c_str(), back), SETTINGS_READ);
  expectSame(back, sample());
  std::system(("rm -rf '" + pattern + "'").c_str());
}
