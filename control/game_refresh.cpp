/*
 * Brings the derived state of the current game up to date on each refresh: turn and clocks first,
 * then set-up progress, then the result. The refresh works on copies of board and moves taken
 * under positionLock, so the lock is not held while clocks are charged or texts written. The
 * caller's RefreshMarks carry the last seen counts from one refresh to the next.
 */
#include "control/game_refresh.h"

#include <cstring>
#include <mutex>

#include "control/clocks.h"
#include "game/current_game.h"
#include "game/rules.h"
#include "platform/clock.h"
#include "platform/status_channel.h"

namespace corvo {

namespace {
constexpr const char* SETUP_HELP =
    "Board SETUP in progress   \r\n LEFT  : White \r\n LEFT + Shift : Black \r\n RIGHT: erase \r\n\r\n"
    " End Setup (with buttons below): \r\n BL : Black's turn\r\n WH : White's turn";

const char* resultText(GameResult r) {
  return r == GameResult::BlackWins ? "BLACK WINS " : r == GameResult::WhiteWins ? "WHITE WINS " : "DRAWN GAME ";
}
}  // namespace

int settleTurnAndClocks(const GameBoard& board) {
  // Must precede chargeClocks, which reads gameOver and charges nothing once it is true.
  currentGame.gameOver = countLegalMoves(board, board.side) == 0;
  return chargeClocks();
}

bool advanceSetup() {
  CurrentGame& g = currentGame;
  const int setup = g.setupState;
  if (setup == SETUP_REQUESTED) {
    writeStatus(SETUP_HELP, false);
    g.setupState = SETUP_ACTIVE;
  } else if (setup == SETUP_ENDED) {
    writeStatus("Game On! \r\n", false);
    g.whiteSeconds = 0;
    g.blackSeconds = 0;
    // chargeClocks leaves the reference alone during a set-up, so without this restart the time
    // spent editing would be charged to the side to move.
    g.clockReference = monotonicMs();
    g.setupState = SETUP_NONE;
    return true;
  }
  return false;
}

void settleGameOver(const GameBoard& board, int moveIndex) {
  // A board still being edited can look finished, so no result is announced until the set-up is
  // over.
  if (isGameOver(board) && currentGame.setupState == SETUP_NONE) {
    currentGame.gameOver = true;
    if (!commentAt(moveIndex)[0]) writeStatus(resultText(gameResult(board)), false);
  } else {
    currentGame.gameOver = false;
  }
}

void keepResultLast(const char* shownText) {
  GameBoard board;
  int index;
  {
    std::lock_guard<std::mutex> hold(currentGame.positionLock);
    board = currentGame.board;
    index = currentGame.moves.currentIndex();
  }
  const char* comment = commentAt(index);
  // A comment on the current move keeps its place in the box unless it is the very text just
  // shown; then the result follows it.
  if (isGameOver(board) && currentGame.setupState == SETUP_NONE && (!comment[0] || !std::strcmp(comment, shownText)))
    writeStatus(resultText(gameResult(board)), false);
}

const char* commentAt(int moveIndex) {
  // Out of range gives an empty string, not null, so callers may test the first character
  // directly.
  if (moveIndex < 0 || moveIndex >= COMMENT_COUNT) return "";
  return currentGame.comments[moveIndex];
}

void refreshGameRules(RefreshMarks& marks) {
  GameBoard board;
  MoveList moves;
  {
    std::lock_guard<std::mutex> hold(currentGame.positionLock);
    board = currentGame.board;
    moves = currentGame.moves;
  }
  settleTurnAndClocks(board);
  advanceSetup();
  const DiscCount discs = countDiscs(board);
  const int total = discs.black + discs.white;
  const int stored = moveListLength(moves);
  // With both counts unchanged the result is not written again, which would otherwise replace
  // newer status texts at every refresh.
  if (total == marks.discTotal && stored == marks.storedMoves) return;
  marks = {total, stored};
  settleGameOver(board, moves.currentIndex());
}

}  // namespace corvo
