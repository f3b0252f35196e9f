// cmake --install puts the programs, their manuals and the desktop metadata where a Linux desktop
// looks for them, and each file passes its format's own validator where Debian has one.
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/shell_run.h"

namespace {
namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, which then fails the caller's search or size
// check.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Width and height from a PNG's header; 0 when the file is not a PNG.
int pngSide(const fs::path& path, int& height) {
  const std::string bytes = readFile(path);
  height = 0;
  // The signature and the first chunk's length and type fill bytes 0 to 15, then come width at 16
  // and height at 20, four bytes each. Testing for 24 bytes first keeps every later index in
  // range.
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") || bytes.compare(12, 4, "IHDR")) return 0;
  // PNG numbers are big-endian: bytes 0, 0, 1, 0 make 256. The casts stop bytes above 127 from
  // being sign-extended.
  auto word = [&](int at) {
    return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
           (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
  };
  height = word(20);
  return word(16);
}

// The tests share one installed tree, so they must only read it; a change made by one would be
// seen by the others.
class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string templ = (fs::temp_directory_path() / "corvo-install-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable buffer, and prefix can be set only
    // afterwards.
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    prefix = templ;
    const Shell install = shell(std::string("'") + CORVO_CMAKE_COMMAND + "' --install '" + CORVO_BINARY_DIR +
                                "' --prefix '" + prefix.string() + "'");
    ASSERT_EQ(install.status, 0) << install.output;
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    // The error_code overload keeps a failed clean-up from throwing.
    fs::remove_all(prefix, ignored);
  }
  static fs::path prefix;
};
fs::path Installed::prefix;

TEST_F(Installed, ProgramsAndData) {
  EXPECT_EQ(access((prefix / "bin/corvo").c_str(), X_OK), 0);
  if (CORVO_WITH_UI) {
    EXPECT_EQ(access((prefix / "bin/corvalith3").c_str(), X_OK), 0);
  }
  EXPECT_TRUE(fs::exists(prefix / "share/corvalith3/openings.txt"));
  // The licence and where the data files came from, beside the history.
  const std::string copyright = readFile(prefix / "share/doc/corvalith3/copyright");
  EXPECT_NE(copyright.find("License: GPL-3+"), std::string::npos);
  EXPECT_NE(copyright.find("WTHOR"), std::string::npos);
  EXPECT_TRUE(fs::exists(prefix / "share/doc/corvalith3/changelog.gz"));
}

// --version and --help answer at once, without a display to open a window on: a packager's or a
// user's first check in a terminal.
TEST_F(Installed, VersionAndHelpNeedNoDisplay) {
  std::vector<std::string> programs = {"corvo"};
  if (CORVO_WITH_UI) programs.push_back("corvalith3");
  for (const std::string& name : programs) {
    const std::string run = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" + (prefix / "bin" / name).string() + "'";
    const Shell version = shell(run + " --version");
    EXPECT_EQ(version.status, 0) << name << ": " << version.output;
    EXPECT_EQ(version.output, name + " (Corvalith 3 Othello) " CORVO_VERSION "\n");
    const Shell help = shell(run + " --help");
    EXPECT_EQ(help.status, 0) << name << ": " << help.output;
    EXPECT_EQ(help.output.rfind("Usage: " + name + " ", 0), 0u) << help.output;
  }
}

// Both manuals are in section 6, gzipped as Debian keeps them, and format without warnings; corvo(6)
// lists every command.
TEST_F(Installed, Manuals) {
  const fs::path corvo = prefix / "share/man/man6/corvo.6.gz";
  ASSERT_TRUE(fs::exists(corvo));
  const Shell unpacked = shell("gzip -dc '" + corvo.string() + "'");
  ASSERT_EQ(unpacked.status, 0) << unpacked.output;
  const std::string& page = unpacked.output;
  const Shell list = shell(std::string("'") + (prefix / "bin/corvo").string() + "' --help");
  std::istringstream in(list.output);
  int commands = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.size() < 3 || line.compare(0, 2, "  ") || !std::islower(static_cast<unsigned char>(line[2]))) continue;
    const std::string name = line.substr(2, line.find(' ', 2) - 2);
    if (name == "corvo") continue;
    ++commands;
    EXPECT_NE(page.find(".B corvo " + name), std::string::npos) << name;
  }
  EXPECT_GT(commands, 5);
  std::vector<fs::path> pages = {corvo};
  if (CORVO_WITH_UI) pages.push_back(prefix / "share/man/man6/corvalith3.6.gz");
  for (const fs::path& p : pages) {
    ASSERT_TRUE(fs::exists(p)) << p;
    if (!have("groff")) continue;
    const Shell check = shell("gzip -dc '" + p.string() + "' | groff -k -man -ww -z");
    EXPECT_EQ(check.status, 0) << p;
    EXPECT_EQ(check.output, "") << p;
  }
}

// The desktop entry, the AppStream metainfo, the saved-game type and the icon at the usual sizes.
TEST_F(Installed, DesktopMetadata) {
  if (!CORVO_WITH_UI) GTEST_SKIP() << "built without the window";
  const fs::path desktop = prefix / "share/applications/corvalith3.desktop";
  const fs::path metainfo = prefix / "share/metainfo/org.corvalith.Corvalith3.metainfo.xml";
  ASSERT_TRUE(fs::exists(desktop));
  ASSERT_TRUE(fs::exists(metainfo));
  EXPECT_TRUE(fs::exists(prefix / "share/mime/packages/corvalith3.xml"));
  const std::string entry = readFile(desktop);
  // The leading newline ties the key to the start of a line, so a longer key with the same ending
  // does not match.
  EXPECT_NE(entry.find("\nCategories=Game;BoardGame;"), std::string::npos);
  EXPECT_NE(entry.find("\nKeywords=othello;reversi;"), std::string::npos);
  EXPECT_NE(readFile(metainfo).find("<launchable type=\"desktop-id\">corvalith3.desktop</launchable>"),
            std::string::npos);
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    int height = 0;
    // The size is read from the image itself, so an icon put in the wrong folder fails. The call
    // also fills height, which is checked next.
    EXPECT_EQ(pngSide(prefix / "share/icons/hicolor" / folder / "apps/corvalith3.png", height), size) << folder;
    EXPECT_EQ(height, size) << folder;
  }
  if (have("desktop-file-validate")) {
    const Shell check = shell("desktop-file-validate '" + desktop.string() + "'");
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(check.output, "") << check.output;
  }
  if (have("appstreamcli")) {
    // --no-net keeps the result independent of a connection. Only the status counts, since the
    // tool also prints a message on success.
    const Shell check = shell("appstreamcli validate --no-net '" + metainfo.string() + "'");
    EXPECT_EQ(check.status, 0) << check.output;
  }
}
}  // namespace
