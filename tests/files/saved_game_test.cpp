// The saved-game format: what is saved loads back, and no file can break the reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "files/saved_game.h"
#include "test_games.h"
#include "tests/support/temp_folder.h"

using namespace corvo;

namespace {
SavedGame sampleGame(std::uint32_t seed) {
  SavedGame g;
  GameBoard end;
  g.moves = randomGame(seed, 10 + seed % 50, g.startBoard, end);
  g.moves.setCurrentIndex(moveListLength(g.moves) / 2);
  g.blackName = "Ann Black";
  g.whiteName = "Wim White " + std::to_string(seed);
  for (int i = 0; i < 64; i += 1 + seed % 5) g.comments[i] = "comment at " + std::to_string(i);
  return g;
}
}  // namespace

TEST(SavedGame, SaveThenLoadKeepsEverythingButComment63) {
  for (std::uint32_t seed = 1; seed <= 50; ++seed) {
    SavedGame g = sampleGame(seed);
    g.comments[63] = "never stored";
    std::vector<std::uint8_t> bytes = encodeSavedGame(g);
    SavedGame back;
    ASSERT_EQ(decodeSavedGame(bytes.data(), bytes.size(), back), SAVED_GAME_OK);
    EXPECT_EQ(std::memcmp(back.moves.bytes, g.moves.bytes, 124), 0);
    EXPECT_EQ(std::memcmp(&back.startBoard, &g.startBoard, sizeof(GameBoard)), 0);
    EXPECT_EQ(back.blackName, g.blackName);
    EXPECT_EQ(back.whiteName, g.whiteName);
    for (int i = 0; i < 63; ++i) EXPECT_EQ(back.comments[i], g.comments[i]) << i;
    EXPECT_TRUE(back.comments[63].empty());
  }
}

TEST(SavedGame, StandardStartWithWhiteToMoveLoadsWithBlackToMove) {
  SavedGame g = sampleGame(3);
  g.startBoard = startBoard();
  g.startBoard.side = WHITE;
  std::vector<std::uint8_t> bytes = encodeSavedGame(g);
  SavedGame back;
  ASSERT_EQ(decodeSavedGame(bytes.data(), bytes.size(), back), SAVED_GAME_OK);
  EXPECT_EQ(back.startBoard.side, BLACK);
}

TEST(SavedGame, OddCommentRecordsAreSkippedOrCut) {
  SavedGame g = sampleGame(4);
  std::vector<std::uint8_t> bytes = encodeSavedGame(g);
  bytes.resize(SAVED_HEADER_BYTES);
  bytes.insert(bytes.end(), {'a', '\n', 'b', '\n'});
  auto record = [&](unsigned index, const std::string& text) {
    bytes.push_back(index & 0xff);
    bytes.push_back(index >> 8);
    bytes.push_back(text.size() & 0xff);
    bytes.push_back((text.size() >> 8) & 0xff);
    bytes.insert(bytes.end(), text.begin(), text.end());
  };
  record(70, "index beyond the comments");
  record(5, std::string(1500, 'x'));
  record(6, "after");
  SavedGame back;
  ASSERT_EQ(decodeSavedGame(bytes.data(), bytes.size(), back), SAVED_GAME_OK);
  EXPECT_EQ(back.comments[5], std::string(COMMENT_CHARS - 1, 'x'));
  EXPECT_EQ(back.comments[6], "after");  // the reader stayed in step after the skipped record
}

TEST(SavedGame, CorruptHeadersAreRefused) {
  SavedGame g = sampleGame(5);
  g.startBoard.squares[0] = BLACK;  // a set-up start, which keeps its stored side to move
  std::vector<std::uint8_t> good = encodeSavedGame(g);
  struct Case {
    const char* what;
    std::size_t offset;
    std::uint8_t value;
  } cases[] = {{"square value", 124 + 10, 7}, {"side to move", 124 + 64, 0}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bad = good;
    bad[c.offset] = c.value;
    SavedGame back = g;
    back.blackName = "unchanged";
    EXPECT_EQ(decodeSavedGame(bad.data(), bad.size(), back), SAVED_GAME_CORRUPT) << c.what;
    EXPECT_EQ(back.blackName, "unchanged") << c.what;
  }
  std::vector<std::uint8_t> far = good;
  far[0] = 90;  // beyond the stored moves: shown at the last one
  SavedGame back;
  ASSERT_EQ(decodeSavedGame(far.data(), far.size(), back), SAVED_GAME_OK);
  // the extra disc on a1 makes some of the random moves illegal: the list ends before the first of them
  EXPECT_LE(moveListLength(back.moves), moveListLength(g.moves));
  EXPECT_EQ(back.moves.currentIndex(), moveListLength(back.moves));
}

// A file may end right after the header or after a whole name line pair or comment record; a cut
// anywhere else (inside a name line, a record head or a comment's text) is refused.
TEST(SavedGame, TruncatedAtEveryLengthAndRandomBytesNeverBreakTheReader) {
  SavedGame g = sampleGame(6);
  std::vector<std::uint8_t> good = encodeSavedGame(g);
  std::vector<std::size_t> whole = {SAVED_HEADER_BYTES};
  std::size_t at = SAVED_HEADER_BYTES + g.blackName.size() + 1 + g.whiteName.size() + 1;
  whole.push_back(at);
  while (at < good.size()) {
    at += 4 + (good[at + 2] | (good[at + 3] << 8));
    whole.push_back(at);
  }
  ASSERT_EQ(whole.back(), good.size());
  ASSERT_GT(whole.size(), 4u);
  for (std::size_t n = 0; n <= good.size(); ++n) {
    SavedGame back;
    back.blackName = "unchanged";
    int r = decodeSavedGame(good.data(), n, back);
    const bool isWhole = std::find(whole.begin(), whole.end(), n) != whole.end();
    EXPECT_EQ(r, isWhole ? SAVED_GAME_OK : SAVED_GAME_TRUNCATED) << n;
    if (!isWhole) {
      EXPECT_EQ(back.blackName, "unchanged") << n;
    }
  }
  std::mt19937 rng(77);
  for (int i = 0; i < 2000; ++i) {
    std::vector<std::uint8_t> bytes(rng() % 600);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    if (i % 2 && bytes.size() > SAVED_HEADER_BYTES) std::memcpy(bytes.data(), good.data(), SAVED_HEADER_BYTES);
    SavedGame back;
    int r = decodeSavedGame(bytes.data(), bytes.size(), back);
    if (r == SAVED_GAME_OK) {
      EXPECT_GE(back.moves.currentIndex(), 0);
      EXPECT_LE(back.moves.currentIndex(), MAX_GAME_MOVES);
      EXPECT_LT(back.blackName.size(), static_cast<std::size_t>(NAME_CHARS));
    }
  }
}

TEST(SavedGame, FailedSaveKeepsThePreviousFile) {
  TempFolder folder;
  const std::string path = folder.file("game.cv3");
  const SavedGame first = sampleGame(8);
  ASSERT_EQ(writeSavedGameFile(path.c_str(), first), 1);
  // The second save of the same path runs out of room halfway (a file-size limit below its size),
  // as on a full disk.
  const SavedGame second = sampleGame(21);
  ASSERT_GT(encodeSavedGame(second).size(), 100u);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 100;
  void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int saved = writeSavedGameFile(path.c_str(), second);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(saved, 0);
  SavedGame back;
  ASSERT_EQ(readSavedGameFile(path.c_str(), back), SAVED_GAME_OK);
  EXPECT_EQ(back.whiteName, first.whiteName);
  EXPECT_EQ(std::memcmp(back.moves.bytes, first.moves.bytes, 124), 0);
  // Nothing of the failed attempt is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()), 1);
  EXPECT_EQ(readSavedGameFile((path + ".missing").c_str(), back), 0);
}

// Moves are read up to the last legal one: a list that starts with "z9" or control bytes reads as no
// moves, a list with an illegal move 30 as its first 29; storedMoves keeps what the file held.
TEST(SavedGame, MovesAreKeptUpToTheLastLegalOne) {
  SavedGame g = sampleGame(45);
  ASSERT_GE(moveListLength(g.moves), 40);
  struct Case {
    const char* what;
    int entry;
    char first, second;
    int kept;
  } cases[] = {{"no square", 1, 'z', '9', 0}, {"control bytes", 1, '\x1b', '\x07', 0}, {"occupied square", 30, 'd', '4', 29}};
  for (const Case& c : cases) {
    SavedGame bad = g;
    bad.moves.entry(c.entry)[0] = c.first;
    bad.moves.entry(c.entry)[1] = c.second;
    std::vector<std::uint8_t> bytes = encodeSavedGame(bad);
    SavedGame back;
    ASSERT_EQ(decodeSavedGame(bytes.data(), bytes.size(), back), SAVED_GAME_OK) << c.what;
    EXPECT_EQ(moveListLength(back.moves), c.kept) << c.what;
    EXPECT_EQ(back.storedMoves, moveListLength(g.moves)) << c.what;
    EXPECT_LE(back.moves.currentIndex(), c.kept) << c.what;
    EXPECT_EQ(back.whiteName, g.whiteName) << c.what;
  }
}

// A comment whose stated length runs past the end of the file is a cut file, not a short comment.
TEST(SavedGame, CommentRunningPastTheEndIsRefused) {
  SavedGame g = sampleGame(10);
  std::vector<std::uint8_t> bytes = encodeSavedGame(g);
  bytes.insert(bytes.end(), {3, 0, 200, 0, 'a', 'b', 'c'});
  SavedGame back;
  EXPECT_EQ(decodeSavedGame(bytes.data(), bytes.size(), back), SAVED_GAME_TRUNCATED);
}

// A file over 1 MiB is refused as too large, not as one that does not open; a folder does not open.
TEST(SavedGame, TooLargeAndFolderAreToldApart) {
  TempFolder folder;
  const std::string path = folder.file("large.cv3");
  std::vector<std::uint8_t> bytes = encodeSavedGame(sampleGame(11));
  bytes.resize(MAX_SAVED_GAME_BYTES + 1, 0);
  ASSERT_TRUE(writeFileAtomically(path.c_str(), bytes.data(), bytes.size()));
  SavedGame back;
  EXPECT_EQ(readSavedGameFile(path.c_str(), back), SAVED_GAME_TOO_LARGE);
  EXPECT_NE(std::string(savedGameProblem(SAVED_GAME_TOO_LARGE)).find("too large"), std::string::npos);
  EXPECT_EQ(readSavedGameFile(folder.path().c_str(), back), 0);
}
