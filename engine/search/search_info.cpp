// The search-information text, built as the status box shows it.
#include "engine/search/search_info.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "engine/board/engine_position.h"
#include "engine/search/search_driver.h"
#include "engine/search/search_state.h"
#include "game/current_game.h"
#include "platform/status_channel.h"

namespace {
std::atomic<BoardRedraw> boardRedraw{nullptr};

struct Text {
  char buffer[DEFERRED_STATUS_CHARS + 1];
  int length = 0;

  template <typename... Args>
  void add(const char* format, Args... args) {
    if (length >= DEFERRED_STATUS_CHARS) return;
    int n = std::snprintf(buffer + length, sizeof buffer - static_cast<std::size_t>(length), format, args...);
    if (n > 0) length = std::min(length + n, DEFERRED_STATUS_CHARS);
  }
  void addSquare(int square) { add("%c%c", 'a' + square % 8, '1' + square / 8); }
};

bool isSquare(int s) { return s >= 0 && s < 64; }
}  // namespace

void setBoardRedraw(BoardRedraw redraw) { boardRedraw.store(redraw); }

void reportSearchInfo(int move, int value, int bookMove, std::int64_t elapsed, int boundOnly) {
  if (!driverState.searchInfoShown.load() && currentGame.thinkingMode.load() != THINK_ANALYSE) return;
  const SearchState& ss = searchState;
  const int s = currentGame.board.side;
  const bool endgame = ss.phase == PHASE_ENDGAME || ss.phase == PHASE_SHALLOW;
  Text text;

  // 1.
  int shownDepth = static_cast<int>(ss.targetDepth);
  if (shownDepth > 64 - driverState.rootDiscs) shownDepth = 64 - driverState.rootDiscs;

  // 2. The move line, with the root move being searched and the start of its line.
  if (move != NO_MOVE && isSquare(move)) {
    text.add("Move: ");
    text.addSquare(move);
    if (move != currentGame.suggestionSquare.load()) {
      currentGame.suggestionSquare.store(move);
      BoardRedraw redraw = boardRedraw.load();
      if (redraw && currentGame.animationFrame.load() < 0) redraw();
    }
    if (ss.rootMoveSquare != NO_CORNER && isSquare(ss.rootMoveSquare)) {
      text.add(" (");
      text.addSquare(ss.rootMoveSquare);
      const int second = searchTables.lineMove[2], third = searchTables.lineMove[3];
      if (isSquare(second) && (shownDepth > 22 || (shownDepth > 11 && ss.phase == PHASE_MIDGAME))) {
        text.addSquare(second);
        if (shownDepth >= 25 && isSquare(third)) text.addSquare(third);
        text.add("...");
      }
      text.add(")");
    }
    text.add("\r\n");
  }

  // 3. Win/loss/draw, spoken for the side to move.
  if (ss.wldFirst == 1 && std::abs(value) < 10000 && endgame && value != -1001) {
    if (value == 0) value = 500;
    else if (value > 0) value = s == WHITE ? 1000 : -1000;
    else value = s == BLACK ? 1000 : -1000;
  }
  // 4.
  if (s == BLACK && value >= -999 && value <= 999 && value != 500) value = -value;

  // 5.
  text.add(endgame ? "Final Eval: " : "Eval: ");

  // 6.
  const bool result = value == 1000 || value == -1000 || value == 500;
  if (std::abs(value) > 10000 || std::abs(value) == 1001) {
    text.add("?? ");
  } else if (value == 1000) {
    text.add("WIN ");
  } else if (value == -1000) {
    text.add("LOSS ");
  } else if (value == 500) {
    text.add("DRAW ");
  } else {
    if (endgame && boundOnly == 1) text.add(value < 0 ? " <= " : " >= ");
    if (bookMove) {
      text.add(value > 0 ? "+%d (book) " : "%d (book) ", value);
    } else if (endgame) {
      value /= 3;
      const int d = s == BLACK ? -value : value;
      const int h = d / 2;
      int black = 32 - h, white = 32 + h;
      if (d % 2 != 0 && d > 0) black = 31 - h;
      if (d % 2 != 0 && d < 0) white = 31 + h;
      text.add(value > 0 ? "+%d   ( %d - %d )" : "%d   ( %d - %d )", value, black, white);
    } else {
      text.add(value > 0 ? "+%.1f" : "%.1f", static_cast<double>(value) * 0.3125);
    }
  }

  // 7. A result still being proven carries question marks.
  if (endgame && result) {
    if (ss.wldPruning == 0) {
      if (ss.rootMoveIndex < 2 && move != NO_MOVE) text.add("?");
    } else if (ss.cutoffMargin > 39 && (ss.rootMoveIndex > 1 || move == NO_MOVE)) {
      text.add("?");
    } else {
      text.add("??");
    }
  }

  // 8.
  text.add(" \r\n");
  if (!bookMove) {
    text.add("Depth: %d \r\n", shownDepth);
    const std::uint64_t nodes = ss.nodeCount;
    if (nodes > 1000000) text.add("Nodes: %.2f M \r\n", static_cast<double>(nodes) * 0.000001);
    else if (nodes <= 1000) text.add("Nodes: %d \r\n", static_cast<int>(nodes));
    else text.add("Nodes: %d K \r\n", static_cast<int>(nodes / 1000));
    if (elapsed > 4) {
      const std::int64_t speed = static_cast<std::int64_t>(nodes / 1000 * 1000) / elapsed;
      text.add("Speed: %d Kn/s \r\n", static_cast<int>(speed));
      text.add("Time: %.1f s \r\n", static_cast<double>(elapsed) * 0.001);
    }
  }

  // 9.
  writeStatus(text.buffer, 1);
}
