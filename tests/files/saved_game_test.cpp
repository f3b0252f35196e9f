// The saved-game format: what is saved loads back, and no file can break the reader.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "files/saved_game.h"
#include "test_games.h"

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
  EXPECT_EQ(back.moves.currentIndex(), moveListLength(g.moves));
}

TEST(SavedGame, TruncatedAtEveryLengthAndRandomBytesNeverBreakTheReader) {
  SavedGame g = sampleGame(6);
  std::vector<std::uint8_t> good = encodeSavedGame(g);
  for (std::size_t n = 0; n <= good.size(); ++n) {
    SavedGame back;
    int r = decodeSavedGame(good.data(), n, back);
    EXPECT_EQ(r, n < SAVED_HEADER_BYTES ? SAVED_GAME_TRUNCATED : SAVED_GAME_OK) << n;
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
  std::string path = std::string(CORVO_BINARY_DIR) + "/saved_game_test.cv3";
  SavedGame g = sampleGame(8);
  ASSERT_EQ(writeSavedGameFile(path.c_str(), g), 1);
  std::string missingFolder = std::string(CORVO_BINARY_DIR) + "/no/such/folder/x.cv3";
  EXPECT_EQ(writeSavedGameFile(missingFolder.c_str(), g), 0);
  SavedGame back;
  ASSERT_EQ(readSavedGameFile(path.c_str(), back), SAVED_GAME_OK);
  EXPECT_EQ(back.whiteName, g.whiteName);
  EXPECT_EQ(readSavedGameFile((path + ".missing").c_str(), back), 0);
  std::remove(path.c_str());
}
