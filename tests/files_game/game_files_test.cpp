// The current game's files and states: load/save, paste and undo, o-x positions, the log, the file game.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/file_game.h"
#include "files/game_files.h"
#include "files/game_log.h"
#include "files/saved_game.h"
#include "tests/control/control_fixture.h"

using namespace corvo;

using namespace control_test;

namespace {
std::string readFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void playText(const char* moves) {
  for (const char* p = moves; p[0] && p[1]; p += 2) {
    int sq = squareFromText(p);
    ASSERT_TRUE(humanMoveAt(sq % 8, sq / 8)) << p;
  }
}

std::string currentMoves() {
  return std::string(currentGame.moves.entry(1), 2 * moveListLength(currentGame.moves));
}

class GameFilesTest : public ControlTest {
 protected:
  std::filesystem::path folder;
  std::filesystem::path previous;

  void SetUp() override {
    ControlTest::SetUp();
    previous = std::filesystem::current_path();
    folder = std::filesystem::temp_directory_path() /
             ("corvo-files-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    currentGame.computerMode = COMPUTER_OFF;
  }
  void TearDown() override {
    ControlTest::TearDown();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
  }
};
}  // namespace

TEST_F(GameFilesTest, SaveThenLoadRestoresBoardIndexNamesAndComments) {
  playText("f5d6c3d3c4");
  goToStart();
  stepForward();
  stepForward();
  std::strcpy(currentGame.blackName, "Bea");
  std::strcpy(currentGame.whiteName, "Wes");
  std::strcpy(currentGame.comments[2], "after two");
  std::strcpy(currentGame.comments[63], "not kept");
  GameBoard shown = currentGame.board;
  ASSERT_EQ(saveGame("game.cv3"), 1);

  newGame(currentGame.board);
  ASSERT_EQ(loadGame("game.cv3"), 1);
  replayCurrent();
  EXPECT_EQ(std::memcmp(&currentGame.board, &shown, sizeof shown), 0);
  EXPECT_EQ(currentGame.moves.currentIndex(), 2);
  EXPECT_EQ(currentMoves(), "f5d6c3d3c4");
  EXPECT_STREQ(currentGame.blackName, "Bea");
  EXPECT_STREQ(currentGame.whiteName, "Wes");
  EXPECT_STREQ(currentGame.comments[2], "after two");
  EXPECT_STREQ(currentGame.comments[63], "");
  EXPECT_EQ(rec->whiteNameShown, "Wes");
  EXPECT_EQ(rec->status.back(), "after two");  // the comment of the loaded position
  EXPECT_FALSE(stateIsEmpty(gameStateSlots.slot[SLOT_LAST_LOADED]));
}

TEST_F(GameFilesTest, BrokenFileLeavesTheGameAsItWas) {
  playText("f5d6c3");
  std::ofstream("broken.cv3", std::ios::binary) << "short";
  MoveList before = currentGame.moves;
  EXPECT_EQ(loadGame("broken.cv3"), SAVED_GAME_TRUNCATED);
  EXPECT_EQ(std::memcmp(&before, &currentGame.moves, sizeof before), 0);
  EXPECT_EQ(rec->status.back(), "Cannot load broken.cv3: cut short: not a whole saved game.");
  // a file that does not open, or is too large, is reported too, and leaves the game as well
  EXPECT_EQ(loadGame("missing.cv3"), 0);
  EXPECT_EQ(rec->status.back(), "Cannot load missing.cv3: cannot be opened.");
  {
    std::ofstream big("big.cv3", std::ios::binary);
    big << std::string(MAX_SAVED_GAME_BYTES + 1, '\0');
  }
  EXPECT_EQ(loadGame("big.cv3"), SAVED_GAME_TOO_LARGE);
  EXPECT_EQ(rec->status.back(), "Cannot load big.cv3: larger than 1 MiB, too large for a saved game.");
  EXPECT_EQ(std::memcmp(&before, &currentGame.moves, sizeof before), 0);
}

TEST_F(GameFilesTest, PasteAndUndoTexts) {
  pasteState(SLOT_COPY);
  EXPECT_EQ(rec->status.back(), "No Game State to Paste.");
  undoPaste();
  EXPECT_EQ(rec->status.back(), "No Paste to Undo.");
  EXPECT_EQ(moveListLength(currentGame.moves), 0);
}

TEST_F(GameFilesTest, PastePlayUndoBringsThePrePasteGameBack) {
  playText("f5d6c3");
  saveState(SLOT_COPY);
  newGame(currentGame.board);
  playText("d3c5");
  pasteState(SLOT_COPY);
  EXPECT_EQ(currentMoves(), "f5d6c3");
  playText("d3");
  undoPaste();
  EXPECT_EQ(currentMoves(), "d3c5");
  EXPECT_EQ(currentGame.board.squares[squareFromText("c5")], WHITE);
  undoPaste();  // the undo buffer keeps its state
  EXPECT_EQ(currentMoves(), "d3c5");
}

TEST_F(GameFilesTest, OxPositionSideToMove) {
  std::string squares = "--XXXXX--OOOXX-O-OOOXXOX-OXOXOXXOXXXOXXX--XOXOXX-XXXOOO--OOOOO--";
  struct Case {
    std::string text;
    int side;
  } cases[] = {{squares + " O", WHITE}, {squares + " X", BLACK}, {squares, BLACK}, {"XO", BLACK}};
  for (const Case& c : cases) {
    readOxPosition(c.text.c_str());
    EXPECT_EQ(currentGame.board.side, c.side) << c.text;
    EXPECT_EQ(std::memcmp(&currentGame.board, &currentGame.startBoard, sizeof(GameBoard)), 0);
    EXPECT_EQ(moveListLength(currentGame.moves), 0);
    EXPECT_EQ(rec->status.back(), "Position Read.");
  }
  EXPECT_EQ(currentGame.board.squares[0], BLACK);
  EXPECT_EQ(currentGame.board.squares[1], WHITE);
  EXPECT_EQ(currentGame.board.squares[2], EMPTY);  // beyond the text
}

TEST_F(GameFilesTest, TranscriptImportFromClipboardTextAndFile) {
  importTranscriptFromText("f5 d6 c3 d3 c4 f4 f6", 6);
  EXPECT_EQ(currentMoves(), "f5d6c3d3c4f4f6");
  EXPECT_EQ(rec->status.back(), "Found Errors or Incomplete #1");
  importTranscriptFromText("nothing", 6);
  EXPECT_EQ(rec->status.back(), "No Transcript Found. 1");
  EXPECT_EQ(currentMoves(), "f5d6c3d3c4f4f6");  // no game found: the game stays
  // A file needs a grid or more than 16 moves; the exported grid of a longer game reads back.
  importTranscriptFromText("f5d6c3d3c4f4f6f3e6e7d7c5b6b5c6c7d8", 6);
  ASSERT_TRUE(exportTranscript("t.txt"));
  newGame(currentGame.board);
  importTranscriptIntoGame("t.txt");
  EXPECT_EQ(rec->status.back(), "Transcript Incomplete or has Errors.");
  EXPECT_EQ(currentMoves(), "f5d6c3d3c4f4f6f3e6e7d7c5b6b5c6c7d8");
}

// A transcript with an illegal move is kept up to the move before it (the entries after it belong to no
// game): the record then replays to the board however play goes on. The random session found a pasted
// list of 60 entries, most of them illegal, on which play went on unrecorded past the full record.
TEST_F(GameFilesTest, TranscriptWithErrorsIsKeptUpToItsFirstIllegalMove) {
  importTranscriptFromText("f5 d6 c3 f5 c4 f4 f6 a1 e6", 6);
  EXPECT_EQ(rec->status.back(), "Found Errors or Incomplete #1");
  EXPECT_EQ(currentMoves(), "f5d6c3");
  replayCurrent();
  const GameBoard replayed = replayMoveList(currentGame.startBoard, currentGame.moves, currentGame.moves.currentIndex());
  EXPECT_EQ(std::memcmp(replayed.squares, currentGame.board.squares, 64), 0);
}

TEST_F(GameFilesTest, GameLogAppendsOneEntryPerCall) {
  playText("f5d6");
  appendGameLog(COMPUTER_BLACK);
  appendGameLog(COMPUTER_OFF);
  std::string log = readFile("gamelog.txt");
  EXPECT_EQ(log, formatGameLogEntry(COMPUTER_BLACK, currentGame.board, currentGame.moves) +
                     formatGameLogEntry(COMPUTER_OFF, currentGame.board, currentGame.moves));
  EXPECT_EQ(log.substr(0, 17), "B  (draw) 3 - 3 \n");
  EXPECT_EQ(rec->status.back(), "Added Game to gamelog.txt");
}

TEST_F(GameFilesTest, FileGameComputerAsBlackMovesFirstAndWhiteWaits) {
  setMoveComputer([](int, const GameBoard& b, bool) { return firstLegal(b); });
  GameLinks links{};
  fillFileGameLinks(links);
  setGameLinks(&links);
  currentGame.computerMode = COMPUTER_BLACK;
  toggleFileGame();
  EXPECT_TRUE(currentGame.fileGame);
  fileGameStep();
  ASSERT_TRUE(waitIdleReal());
  EXPECT_EQ(moveListLength(currentGame.moves), 1);
  EXPECT_EQ(currentGame.animationFrame, -1);  // its ticks never animate: the board is drawn at once
  EXPECT_EQ(readFile("outmoves.txt"), std::string(currentGame.moves.entry(1), 2));

  // As WHITE it waits for the other program's move.
  std::remove("outmoves.txt");
  newGame(currentGame.board);
  currentGame.computerMode = COMPUTER_WHITE;
  fileGameStep();
  ASSERT_TRUE(waitIdleReal());
  EXPECT_EQ(moveListLength(currentGame.moves), 0);
  std::ofstream("inmoves.txt") << "f5\n";
  fileGameStep();
  ASSERT_TRUE(waitIdleReal());
  EXPECT_FALSE(std::filesystem::exists("inmoves.txt"));
  EXPECT_EQ(moveListLength(currentGame.moves), 2);
  EXPECT_EQ(std::string(currentGame.moves.entry(1), 2), "f5");
  toggleFileGame();
  EXPECT_FALSE(currentGame.fileGame);
  EXPECT_EQ(rec->status.back(), "Ended File System Game");
}

TEST_F(GameFilesTest, FinishedFileGameIsLoggedAndColoursSwap) {
  readOxPosition("XX");  // no white disc: nobody can move
  currentGame.computerMode = COMPUTER_WHITE;
  currentGame.fileGame = true;
  fileGameStep();
  EXPECT_EQ(currentGame.computerMode, COMPUTER_BLACK);
  EXPECT_EQ(readFile("gamelog.txt").substr(0, 11), "W  (loss) 2");
  EXPECT_TRUE(isStartBoard(currentGame.board));
}

TEST_F(GameFilesTest, ReadOpeningKeepsTheLastRecordWhenKIsTooLarge) {
  EXPECT_FALSE(readOpening(1));
  std::ofstream("outBoards.txt", std::ios::binary) << "f5d6c3d3c4f4f6f3e6e7d7c5" << "f5f6e6f4g5e7f7h5e3d3c3c4";
  ASSERT_TRUE(readOpening(2));
  replayCurrent();
  EXPECT_EQ(currentGame.moves.currentIndex(), 12);
  EXPECT_EQ(currentMoves(), "f5f6e6f4g5e7f7h5e3d3c3c4");
  ASSERT_TRUE(readOpening(9));
  EXPECT_EQ(currentMoves(), "f5f6e6f4g5e7f7h5e3d3c3c4");
  ASSERT_TRUE(readOpening(1));
  EXPECT_EQ(currentMoves(), "f5d6c3d3c4f4f6f3e6e7d7c5");
}

// An opening whose move is no square or not legal is played up to the move before it, and says so.
TEST_F(GameFilesTest, ReadOpeningStopsAtAnIllegalMove) {
  std::ofstream("outBoards.txt", std::ios::binary) << "f5d6c3d3c4f4f6f3z9e7d7c5" << "f5f5e6f4g5e7f7h5e3d3c4c3";
  ASSERT_TRUE(readOpening(1));
  EXPECT_EQ(currentGame.moves.currentIndex(), 8);
  EXPECT_EQ(currentMoves(), "f5d6c3d3c4f4f6f3");
  ASSERT_TRUE(readOpening(2));
  EXPECT_EQ(currentGame.moves.currentIndex(), 1);
  EXPECT_EQ(currentMoves(), "f5");
}
