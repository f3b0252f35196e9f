/*
 * Checks how the per-user working folder is chosen from the environment, how it is filled from a
 * list of source folders, and where shipped data is looked for. The seeding test is one sequence
 * on a single scratch tree, so each expected count depends on the files the earlier steps left
 * behind.
 */
#include "ui/working_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/temp_folder.h"

using namespace corvo;

namespace fs = std::filesystem;

namespace {
void writeFile(const fs::path& p, const char* text) { std::ofstream(p) << text; }
std::string readFile(const fs::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

// XDG_DATA_HOME is used only when absolute; otherwise ~/.local/share.
TEST(WorkingFolder, FollowsXdgDataHome) {
  // Copied into strings before setenv runs, because the pointer getenv returns may not survive a
  // change to the environment.
  std::string oldXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("HOME", "/home/ann", 1);
  setenv("XDG_DATA_HOME", "/data/ann", 1);
  EXPECT_EQ(userWorkingFolder(), "/data/ann/corvalith3");
  setenv("XDG_DATA_HOME", "relative/path", 1);
  EXPECT_EQ(userWorkingFolder(), "/home/ann/.local/share/corvalith3");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(userWorkingFolder(), "/home/ann/.local/share/corvalith3");
  setenv("HOME", oldHome.c_str(), 1);
  if (!oldXdg.empty()) setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
}

// Seeding copies the shipped files the folder lacks, never replaces the user's own, and the copies are
// writable; the first existing data folder wins.
TEST(WorkingFolder, SeedsMissingFilesOnly) {
  TempFolder scratch;
  const fs::path& root = scratch.path();
  ASSERT_FALSE(root.empty());
  fs::create_directories(root / "shipped");
  writeFile(root / "shipped" / "openings.txt", "shipped openings");
  writeFile(root / "shipped" / "bookn3.cvp", "shipped book");
  // Makes the source read-only, so the owner_write check below fails if the copy merely inherits
  // its permissions.
  fs::permissions(root / "shipped" / "bookn3.cvp", fs::perms::owner_read);
  fs::path work = root / "user" / "corvalith3";
  // The absent folder comes first, so seeding has to skip it and go on to the next.
  std::vector<std::string> sources{(root / "missing").string(), (root / "shipped").string()};
  EXPECT_EQ(seedWorkingFolder(work.string(), sources), 2);
  EXPECT_EQ(readFile(work / "bookn3.cvp"), "shipped book");
  EXPECT_NE(fs::status(work / "bookn3.cvp").permissions() & fs::perms::owner_write, fs::perms::none);

  writeFile(work / "openings.txt", "my own openings");
  // One file is now edited and the other gone, so the next call copies just one, and the call
  // after that finds nothing to do.
  fs::remove(work / "bookn3.cvp");
  EXPECT_EQ(seedWorkingFolder(work.string(), sources), 1);
  EXPECT_EQ(readFile(work / "openings.txt"), "my own openings");
  EXPECT_EQ(seedWorkingFolder(work.string(), sources), 0);

  // A regular file stands where a parent folder is needed, so the folder cannot be created and the
  // result is -1, distinct from 0 for nothing copied.
  writeFile(root / "a-file", "x");
  EXPECT_EQ(seedWorkingFolder((root / "a-file" / "sub").string(), sources), -1);
  fs::permissions(root / "shipped" / "bookn3.cvp", fs::perms::owner_all);
}

// Installed programs look beside themselves first, in <prefix>/share/corvalith3.
TEST(WorkingFolder, DataFolderNextToProgramFirst) {
  std::vector<std::string> folders = dataFolderCandidates("/opt/corvo/bin/corvalith3");
  ASSERT_FALSE(folders.empty());
  EXPECT_EQ(folders[0], "/opt/corvo/share/corvalith3");
}
