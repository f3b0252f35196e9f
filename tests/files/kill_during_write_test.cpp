// A writer killed at any moment leaves the old file or the new one, never a part of either: a child
// process rewrites the file over and over and is killed at a random point, and what is left is read.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <string>

#include "engine/search/book.h"
#include "files/saved_game.h"
#include "test_games.h"
#include "tests/support/test_book.h"

using namespace corvo;

namespace {
std::string scratchFolder() {
  std::string pattern = std::string(CORVO_BINARY_DIR) + "/kill-test-XXXXXX";
  EXPECT_NE(mkdtemp(pattern.data()), nullptr);
  return pattern;
}

std::string fileBytes(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  readWholeFile(path.c_str(), bytes, 1u << 24);
  return std::string(bytes.begin(), bytes.end());
}

// Kills a child that runs write(k) for k = 0, 1, 2, … after a random pause, many times; every file
// left must be one of the versions. Returns how many kills found each version.
std::vector<int> killWhileWriting(const std::function<void(int)>& write, const std::vector<std::string>& versions,
                                  const std::string& path) {
  std::mt19937 rng(2718);
  std::vector<int> found(versions.size(), 0);
  for (int round = 0; round < 40; ++round) {
    const pid_t child = fork();
    if (child == 0) {
      for (int k = 0;; ++k) write(k % static_cast<int>(versions.size()));
    }
    usleep(200 + rng() % 20000);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    const std::string left = fileBytes(path);
    bool known = false;
    for (std::size_t v = 0; v < versions.size(); ++v)
      if (left == versions[v]) ++found[v], known = true;
    EXPECT_TRUE(known) << "round " << round << ": " << left.size() << " bytes that are no version";
  }
  return found;
}
}  // namespace

TEST(KillDuringWrite, SavedGameIsOldOrNew) {
  const std::string folder = scratchFolder(), path = folder + "/game.cv3";
  std::vector<SavedGame> games(2);
  std::vector<std::string> versions;
  for (int v = 0; v < 2; ++v) {
    GameBoard end;
    games[v].moves = randomGame(50 + v, 60, games[v].startBoard, end);
    games[v].blackName = std::string(100, static_cast<char>('a' + v));
    for (int i = 0; i < 63; ++i) games[v].comments[i] = std::string(900, static_cast<char>('A' + v));  // 57 KB
    const std::vector<std::uint8_t> bytes = encodeSavedGame(games[v]);
    versions.emplace_back(bytes.begin(), bytes.end());
  }
  ASSERT_EQ(writeSavedGameFile(path.c_str(), games[0]), 1);
  const std::vector<int> found = killWhileWriting([&](int v) { writeSavedGameFile(path.c_str(), games[v]); }, versions, path);
  std::printf("saved game: %d kills left the first version, %d the second\n", found[0], found[1]);
  std::system(("rm -rf '" + folder + "'").c_str());
}

TEST(KillDuringWrite, BookIsOldOrNew) {
  const std::string folder = scratchFolder(), path = folder + "/bookn3.cvp";
  testBook().load(path.c_str());  // no file yet: an empty book whose edits write to path
  std::vector<std::string> versions;
  // two books: the second has one record more than the first
  GameBoard board = startBoard();
  const char* line = "f5d6c3d3c4f4f6f3e6e7d7c5b6b5c6c7d8c8b8e8";
  MoveList moves;
  clearMoveList(moves);
  for (const char* m = line; *m; m += 2) {
    if (!playMove(m[0] - 'a', m[1] - '1', board, &moves)) break;
    if (moves.currentIndex() >= 2 && moves.currentIndex() < 16) testBook().addPosition(moves, '2');
  }
  ASSERT_TRUE(testBook().write(path.c_str()));
  versions.push_back(fileBytes(path));
  const int size = testBook().bookSize;
  ASSERT_GT(size, 3);
  --testBook().bookSize;
  ASSERT_TRUE(testBook().write(path.c_str()));
  versions.push_back(fileBytes(path));
  const std::vector<int> found = killWhileWriting(
      [&](int v) {
        testBook().bookSize = size - v;
        testBook().write(path.c_str());
      },
      versions, path);
  std::printf("book: %d kills left the first version, %d the second\n", found[0], found[1]);
  testBook().bookSize = 0;
  std::system(("rm -rf '" + folder + "'").c_str());
}
