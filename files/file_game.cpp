#include "files/file_game.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "files/game_files.h"
#include "files/saved_game.h"
#include "control/computer_move.h"
#include "control/current_move.h"
#include "control/history.h"
#include "control/new_game.h"
#include "control/player_labels.h"
#include "game/current_game.h"
#include "game/game_links.h"
#include "game/game_view.h"
#include "game/rules.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/status_channel.h"

namespace corvo {

namespace {
const char* OUT_MOVES = "outmoves.txt";
const char* IN_MOVES = "inmoves.txt";
const char* OPENINGS = "outBoards.txt";
constexpr int RETRY_MS = 100;
constexpr int TAKE_WAIT_TRIES = 50;    // RETRY_MS each: the other program gets 5 s to take our last move
constexpr int CREATE_TRIES = 50;       // likewise for a file that cannot be created (a full disk, a lock)
// Before "inmoves.txt" is read: gives a writer that has just created it time to finish.
constexpr int IN_MOVES_SETTLE_MS = 25;
constexpr int OPENING_RECORD_BYTES = 24;

bool fileExists(const char* path) {
  std::FILE* f = std::fopen(path, "r");
  if (!f) return false;
  std::fclose(f);
  return true;
}

void redraw() {
  if (gameView().redrawBoard) gameView().redrawBoard();
}
}  // namespace

void writeOutMove(const char* text) {
  // The other program has not taken our last move yet: give it a few seconds.
  for (int i = 0; i < TAKE_WAIT_TRIES && fileExists(OUT_MOVES); ++i) sleepMs(RETRY_MS);
  std::size_t length = text[0] == 'p' ? 4 : 2;
  // the other program polls for the file: it must never see it half-written
  const std::size_t size = std::strlen(text) < length ? std::strlen(text) : length;
  for (int i = 0; i < CREATE_TRIES; ++i) {
    if (writeFileAtomically(OUT_MOVES, text, size)) return;
    sleepMs(RETRY_MS);
  }
  // Called on either thread, so the deferred form.
  writeStatus("Could not create outmoves.txt: the file game cannot hand over its move.", true);
}

bool readInMove() {
  std::FILE* f = std::fopen(IN_MOVES, "r");
  sleepMs(IN_MOVES_SETTLE_MS);
  if (!f) return false;
  char line[80] = {0};
  if (!std::fgets(line, sizeof line, f)) line[0] = 0;
  std::fclose(f);
  std::remove(IN_MOVES);
  // "pass" plays nothing; a move that is not legal here is taken and dropped.
  if (line[0] != 'p') {
    int sq = squareFromText(line);
    if (sq >= 0) playCurrentMove(sq % 8, sq / 8);
  }
  return true;
}

void fileGameStep() {
  CurrentGame& g = currentGame;
  // The game is over: log it and start the next with the colours swapped.
  if (countLegalMoves(g.board, g.board.side) == 0) {
    if (g.engineBusy) return;
    appendGameLog(g.computerMode);
    newGame(g.board);
    g.computerMode = g.computerMode == COMPUTER_WHITE ? COMPUTER_BLACK : COMPUTER_WHITE;
    refreshPlayerLabels();
    return;
  }
  if (g.engineBusy) return;
  // The engine answers the other program's move, or opens a game it plays BLACK in.
  bool computerToMove = g.computerMode == g.board.side;
  if (readInMove() || (computerToMove && g.moves.currentIndex() == 0)) {
    redraw();
    if (countLegalMoves(g.board, g.board.side) == 0) return;  // the other program's move ended the game
    if (g.computerMode == g.board.side) startThinking(THINK_PLAY);
    else writeOutMove("pass");
  }
}

void toggleFileGame() {
  CurrentGame& g = currentGame;
  if (g.fileGame) {
    writeStatus("Ended File System Game", false);
    g.fileGame = false;
    return;
  }
  g.fileGame = true;
  newGame(g.board);
  redraw();
  writeStatus("Starting a file game.\r\nWrite to: outmoves.txt.\r\nRead from: inmoves.txt", false);
}

bool readOpening(int k) {
  std::FILE* f = std::fopen(OPENINGS, "rb");
  if (!f) return false;
  newGame(currentGame.board);
  std::uint8_t record[OPENING_RECORD_BYTES];
  std::uint8_t kept[OPENING_RECORD_BYTES];
  bool any = false;
  // The k-th record, or the last whole one when there are fewer.
  for (int i = 0; i < k && std::fread(record, 1, sizeof record, f) == sizeof record; ++i) {
    std::memcpy(kept, record, sizeof kept);
    any = true;
  }
  std::fclose(f);
  std::lock_guard<std::mutex> lock(currentGame.positionLock);
  currentGame.moves.clearFront(GAME_LINE_BYTES);
  if (any) currentGame.moves.setEntries(kept, OPENING_RECORD_BYTES);
  // the file is anyone's text: the game takes its moves up to the first that is not legal
  const int legal = any ? keepLegalMoves(currentGame.startBoard, currentGame.moves, 12) : 0;
  currentGame.moves.setCurrentIndex(legal);
  if (any && legal < 12) {
    char text[96];
    std::snprintf(text, sizeof text, "outBoards.txt: move %d of opening %d is not a legal move.", legal + 1, k);
    writeStatus(text, true);
  }
  return true;
}

void fillFileGameLinks(GameLinks& links) {
  links.fileGameStep = fileGameStep;
  links.writeOutMove = writeOutMove;
}

}  // namespace corvo
