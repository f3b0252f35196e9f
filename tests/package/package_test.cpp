// cpack -G DEB makes the Debian package a user installs: the programs in /usr/games, the data files,
// manuals, desktop metadata and icons, the licence and history in /usr/share/doc, dependencies read
// from the linked libraries; lintian finds no error in it, and the programs run from the unpacked tree.
// The build packaged here is the tests' own (its binaries may be for this processor only, so the
// check that keeps such a build from being packaged is lifted); scripts/package makes the real one.
#include <stdlib.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/shell_run.h"

namespace {
namespace fs = std::filesystem;

std::string quote(const fs::path& path) { return "'" + path.string() + "'"; }

class DebianPackage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!have("dpkg-deb") || !have("dpkg-shlibdeps")) return;
    std::string templ = (fs::temp_directory_path() / "corvo-package-XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    folder = templ;
    const Shell pack = shell("cd '" + std::string(CORVO_BINARY_DIR) + "' && '" + CORVO_CPACK_COMMAND +
                         "' -G DEB -B " + quote(folder) + " -D CPACK_CORVO_ALLOW_NATIVE=ON");
    ASSERT_EQ(pack.status, 0) << pack.output;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
      if (entry.path().extension() == ".deb") deb = entry.path();
    ASSERT_FALSE(deb.empty()) << pack.output;
    const Shell unpack = shell("dpkg-deb -x " + quote(deb) + " " + quote(folder / "root"));
    ASSERT_EQ(unpack.status, 0) << unpack.output;
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    if (!folder.empty()) fs::remove_all(folder, ignored);
  }
  void SetUp() override {
    if (!have("dpkg-deb") || !have("dpkg-shlibdeps")) GTEST_SKIP() << "no dpkg-deb and dpkg-shlibdeps (dpkg-dev)";
    ASSERT_FALSE(deb.empty());
  }
  static std::string field(const char* name) {
    Shell r = shell("dpkg-deb -f " + quote(deb) + " " + name);
    while (!r.output.empty() && r.output.back() == '\n') r.output.pop_back();
    return r.output;
  }
  static fs::path folder;
  static fs::path deb;
};
fs::path DebianPackage::folder;
fs::path DebianPackage::deb;

// The paths dpkg-deb -c lists: every file where a Debian system looks for it, nothing else.
TEST_F(DebianPackage, InstalledPaths) {
  const Shell list = shell("dpkg-deb -c " + quote(deb));
  ASSERT_EQ(list.status, 0) << list.output;
  std::set<std::string> files;
  std::istringstream in(list.output);
  for (std::string line; std::getline(in, line);) {
    const std::size_t at = line.find(" ./");
    ASSERT_NE(at, std::string::npos) << line;
    const std::string path = line.substr(at + 1);
    EXPECT_EQ(path.rfind("./usr/", 0), 0u) << path;
    if (path.back() != '/') files.insert(path.substr(1));
  }
  std::vector<std::string> expected = {
      "/usr/games/corvo", "/usr/share/man/man6/corvo.6.gz", "/usr/share/corvalith3/Pattern.cvw",
      "/usr/share/corvalith3/bookn3.cvp", "/usr/share/corvalith3/openings.txt",
      "/usr/share/corvalith3/defaults.dat", "/usr/share/corvalith3/outBoards.txt", "/usr/share/doc/corvalith3/copyright",
      "/usr/share/doc/corvalith3/changelog.gz"};
  if (CORVO_WITH_UI) {
    for (const char* path : {"/usr/games/corvalith3", "/usr/share/man/man6/corvalith3.6.gz",
                             "/usr/share/applications/corvalith3.desktop",
                             "/usr/share/metainfo/org.corvalith.Corvalith3.metainfo.xml",
                             "/usr/share/mime/packages/corvalith3.xml"})
      expected.push_back(path);
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512})
      expected.push_back("/usr/share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) +
                         "/apps/corvalith3.png");
  }
  for (const std::string& path : expected) EXPECT_EQ(files.count(path), 1u) << path;
  EXPECT_EQ(files.size(), expected.size()) << ::testing::PrintToString(files);
}

TEST_F(DebianPackage, ControlFields) {
  EXPECT_EQ(field("Package"), "corvalith3");
  EXPECT_EQ(field("Version"), CORVO_VERSION);
  EXPECT_EQ(field("Section"), "games");
  EXPECT_NE(field("Maintainer").find('@'), std::string::npos);
  const std::string description = field("Description");
  EXPECT_NE(description.find('\n'), std::string::npos) << "no extended description: " << description;
  // Read from the linked libraries, not written by hand.
  const std::string depends = field("Depends");
  EXPECT_NE(depends.find("libc6 (>="), std::string::npos) << depends;
  EXPECT_NE(depends.find("libstdc++6"), std::string::npos) << depends;
  if (CORVO_WITH_UI) {
    EXPECT_NE(depends.find("libqt6widgets6"), std::string::npos) << depends;
  }
}

// The history's latest entry is this version, as lintian and the package manager read it.
TEST_F(DebianPackage, ChangelogNamesTheVersion) {
  const Shell changelog = shell("gzip -dc " + quote(folder / "root/usr/share/doc/corvalith3/changelog.gz"));
  ASSERT_EQ(changelog.status, 0) << changelog.output;
  EXPECT_EQ(changelog.output.rfind("corvalith3 (" CORVO_VERSION ") ", 0), 0u) << changelog.output;
}

// The packaged programs themselves, from the unpacked tree, without a display.
TEST_F(DebianPackage, ProgramsRunFromTheUnpackedTree) {
  const fs::path games = folder / "root/usr/games";
  const Shell perft = shell(quote(games / "corvo") + " perft 6");
  EXPECT_EQ(perft.status, 0) << perft.output;
  EXPECT_NE(perft.output.find("(6) Num Leaf Nodes: 8200\n"), std::string::npos) << perft.output;
  if (CORVO_WITH_UI) {
    const Shell version = shell("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + quote(games / "corvalith3") +
                            " --version");
    EXPECT_EQ(version.status, 0) << version.output;
    EXPECT_EQ(version.output, "corvalith3 (Corvalith 3 Othello) " CORVO_VERSION "\n");
  }
}

// lintian finds no error (warnings and notes are listed in the output when the test fails). The
// sanitizer builds' binaries are no package's: their runtime libraries draw remarks of their own.
TEST_F(DebianPackage, LintianFindsNoError) {
  if (CORVO_SANITIZED) GTEST_SKIP() << "a sanitizer build";
  if (!have("lintian")) GTEST_SKIP() << "no lintian";
  const Shell check = shell("lintian " + quote(deb));
  std::istringstream in(check.output);
  for (std::string line; std::getline(in, line);) {
    EXPECT_NE(line.rfind("E: ", 0), 0u) << check.output;
    EXPECT_NE(line.rfind("W: ", 0), 0u) << check.output;
  }
  EXPECT_EQ(check.status, 0) << check.output;
}
}  // namespace
