#include "app/corvo/engine_session.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/search/engine_init.h"
#include "engine/search/table_settings.h"
#include "game/current_game.h"
#include "platform/status_channel.h"

namespace {
std::string lastText;
void keepStatus(const char* text) { lastText = text; }
}  // namespace

void startEngineSession(int sizeIndex) {
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  if (saved >= 0) dup2(STDERR_FILENO, STDOUT_FILENO);
  engineInit();
  std::fflush(stdout);
  if (saved >= 0) {
    dup2(saved, STDOUT_FILENO);
    close(saved);
  }
  resizeTable(sizeIndex);
  setStatusSink(keepStatus);
  setDeferredShownAtOnce(true);
}

void setSessionPosition(const GameBoard& board) {
  std::lock_guard<std::mutex> hold(currentGame.positionLock);
  currentGame.board = board;
  currentGame.startBoard = board;
  currentGame.standardStart = startBoard();
  // A set-up position that happens to be the start is still not a game from the start.
  if (!std::memcmp(&currentGame.startBoard, &currentGame.standardStart, sizeof(GameBoard))) {
    currentGame.standardStart.squares[0] = 3;
  }
  clearMoveList(currentGame.moves);
  currentGame.previousBoard = board;
}

void setSessionGame(const MoveList& moves, const GameBoard& board) {
  std::lock_guard<std::mutex> hold(currentGame.positionLock);
  currentGame.board = board;
  currentGame.startBoard = startBoard();
  currentGame.standardStart = startBoard();
  currentGame.moves = moves;
  currentGame.previousBoard = board;
}

std::string lastSearchInfo() {
  std::string out;
  for (char c : lastText) {
    if (c != '\r') out += c;
  }
  return out;
}

std::string moveName(int move) {
  if (move < 0 || move >= 64) return "--";
  return {static_cast<char>('a' + move % 8), static_cast<char>('1' + move / 8)};
}
