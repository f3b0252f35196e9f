#include "control/computer_move.h"

#include <cstdio>

#include "control/analysis.h"
#include "control/current_move.h"
#include "control/thinking_thread.h"
#include "game/current_game.h"
#include "game/game_links.h"
#include "game/game_view.h"
#include "game/rules.h"
#include "platform/clock.h"
#include "platform/status_channel.h"

namespace corvo {

namespace {
// The pause before the computer's move, in short sleeps: a stop request (a new game, set-up, the
// Go button) ends it early, so the window never waits out a long pause.
constexpr int PAUSE_STEP_MS = 20;
constexpr int MS_PER_TENTH = 100;
void pauseFor(std::int64_t millis) {
  while (millis > 0 && currentGame.stopRequested == 0) {
    const int step = millis < PAUSE_STEP_MS ? static_cast<int>(millis) : PAUSE_STEP_MS;
    sleepMs(step);
    millis -= step;
  }
}

bool isPlayMode(int mode) { return mode == THINK_PLAY || mode == THINK_SOLVE_EXACT || mode == THINK_SOLVE_WLD; }

// The driver may answer with no move or with the 0 of a full board; only a legal square is acted on.
bool usableMove(int move, const GameBoard& board) {
  return move >= 0 && move < 64 && isLegalMove(move % 8, move / 8, board, board.side);
}

void redrawBoard() {
  if (gameView().redrawBoard) gameView().redrawBoard();
}

// Returns whether the move was played. Without pauseOnlyOnPass the computer never answers sooner than
// the pause after it began thinking.
bool playResult(const ThinkingResult& r, std::int64_t pauseLeft) {
  CurrentGame& g = currentGame;
  if (!g.pauseOnlyOnPass && countOccupied(r.root) < 64 && pauseLeft > 0) pauseFor(pauseLeft);
  if (!usableMove(r.move, r.root)) return false;
  const bool played = playCurrentMove(r.move % 8, r.move / 8);
  // The file-driven game's ticks do not animate; it draws the final board after the hand-over instead.
  if (played) g.animationFrame = g.fileGame ? ANIMATION_IDLE : 0;
  return played;
}

void showSuggestion(const ThinkingResult& r) {
  if (!usableMove(r.move, r.root)) return;
  char text[32];
  std::snprintf(text, sizeof text, "I suggest %c%c", 'a' + r.move % 8, '1' + r.move / 8);
  // Deferred: only the window thread may touch the status box; it shows the text on its next tick.
  writeStatus(text, true);
  currentGame.suggestionSquare = r.move;
  redrawBoard();  // the frame shows now, not at some later redraw
}

// The job stays busy, so the window leaves the position alone, until the analysis is stopped.
void keepAnalysisShown(const ThinkingResult& r) {
  // Stopped before its first answer, the driver's last progress report keeps the frame.
  if (usableMove(r.move, r.root)) currentGame.suggestionSquare = r.move;
  redrawBoard();
  currentGame.stopRequested.waitWhile(0);
}

void handToFileGame() {
  const MoveList& moves = currentGame.moves;
  const int index = moves.currentIndex();
  char text[3] = {moves.entry(index)[0], moves.entry(index)[1], 0};
  if (gameLinks().writeOutMove) gameLinks().writeOutMove(text);
  redrawBoard();
}

void actOnResult(const ThinkingResult& r) {
  CurrentGame& g = currentGame;
  const int pauseMs = g.pauseTenths * MS_PER_TENTH;
  const std::int64_t pauseLeft = pauseMs - r.searchMs;
  bool played = false;
  if (isPlayMode(r.mode))
    played = playResult(r, pauseLeft);
  else if (r.mode == THINK_SUGGEST)
    showSuggestion(r);
  else if (r.mode == THINK_ANALYSE)
    keepAnalysisShown(r);
  g.engineResultMarker = ENGINE_RESULT_SHOWN;
  // With pauseOnlyOnPass the full pause follows a move that makes the opponent pass.
  if (played && g.board.side == r.root.side && g.pauseOnlyOnPass && countOccupied(g.board) < 64 && pauseLeft > 0)
    pauseFor(pauseMs);
  if (g.fileGame && played) handToFileGame();
}
}  // namespace

bool startThinking(int mode) { return startThinkingJob(mode, actOnResult); }

}  // namespace corvo
