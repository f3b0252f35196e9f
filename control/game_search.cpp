/*
 * Turns the current game into a SearchRequest, runs it on one engine and worker shared by the
 * whole process, and carries results back into the game. The request copies the settings, the
 * board and the moves, but its stop flag, sample counter and book are pointers to shared state, so
 * a stop asked for later still reaches a running search. While searching, progress reports move
 * the suggestion square; afterwards the openings mode the search ended with goes back into the
 * settings.
 */
#include "control/game_search.h"

#include <cstring>
#include <mutex>

#include "control/analysis.h"
#include "engine/search/book.h"
#include "engine/search/engine_init.h"
#include "engine/search/search_driver.h"
#include "engine/search/search_info.h"
#include "engine/search/search_threads.h"
#include "engine/search/time_allocation.h"
#include "game/current_game.h"

namespace corvo {

GameSearchSettings gameSearchSettings;

namespace {
std::atomic<BoardRedraw> boardRedraw{nullptr};

// A new best move moves the suggestion frame on the board.
void frameBestMove(void*, int move) {
  // A repeated report of the same square ends here, so it costs no repaint.
  if (move == currentGame.suggestionSquare.load()) return;
  currentGame.suggestionSquare.store(move);
  BoardRedraw redraw = boardRedraw.load();
  // During a flip (frame 0 or above) the new square is stored all the same, only without a redraw
  // of its own.
  if (redraw && currentGame.animationFrame.load() < 0) redraw();
}

// Returns a copy, so positionLock is already released when the book works on the moves.
MoveList copyCurrentMoves() {
  std::lock_guard<std::mutex> hold(currentGame.positionLock);
  return currentGame.moves;
}
}  // namespace

SearchRequest gameSearchRequest(int side, const GameBoard& board, bool analysis) {
  const CurrentGame& g = currentGame;
  SearchRequest q;
  q.side = side;
  q.board = board;
  q.level = g.level.load();
  q.endgameDepth = g.endgameDepth.load();
  q.brain = g.brain.load();
  q.thinkingMode = g.thinkingMode.load();
  q.openingsMode = gameSearchSettings.openingsMode.load();
  q.timeDependent = g.timeDependent.load();
  const int minutes = g.timeLimitMinutes.load();
  // The time used is that of the side searched for, which need not be the side to move on the
  // game's board.
  const int used = side == BLACK ? g.blackSeconds.load() : g.whiteSeconds.load();
  const int discs = countOccupied(board);
  q.time = allocateTime(minutes, used, discs, q.timeDependent, analysis, false);
  q.solveTime = allocateTime(minutes, used, discs, q.timeDependent, analysis, true);
  q.analysis = analysis;
  q.trainingNoise = gameSearchSettings.trainingNoise.load() != 0;
  q.unwrittenSamples = &gameSearchSettings.unwrittenSamples;
  q.searchInfoShown = gameSearchSettings.searchInfoShown.load() != 0;
  q.solveProgressShown = gameSearchSettings.solveProgressShown.load();
  q.shownSide = g.board.side;
  q.tableEnabled = gameSearchSettings.tableEnabled.load();
  // The thinking thread is the only writer of the record while it searches, and tools run alone.
  if (!std::memcmp(&g.startBoard, &g.standardStart, sizeof(GameBoard))) q.book = &gameBook();
  q.moves = g.moves;
  q.stop = &currentGame.stopRequested.atomicValue();
  q.progress.info = showSearchInfoInStatus;
  q.progress.bestMove = frameBestMove;
  return q;
}

OpeningBook& gameBook() {
  static OpeningBook book;
  return book;
}

void initGameEngine() {
  gameBook().load(BOOK_FILE_NAME);
  engineInit();
}

Engine& gameEngine() {
  static Engine engine;
  return engine;
}

SearchWorker& gameWorker() {
  static SearchWorker worker;
  // The comma expression assigns the engine and yields true, which puts the assignment inside the
  // initialisation of a local static: C++ runs that once and makes other threads wait for it.
  static const bool bound = (worker.engine = &gameEngine(), true);  // once, whichever thread comes first
  (void)bound;
  return worker;
}

void setGameSearchThreads(int threads) { useSearchThreads(gameWorker(), threads); }
int gameSearchThreads() { return searchThreadCount(gameWorker()); }

SearchResult computeGameMove(SearchWorker& worker, const SearchRequest& q) {
  SearchResult result = computeMove(worker, q);
  int asked = q.openingsMode;
  // Stores the new mode only if the setting still equals the one the request was made with. If the
  // request had mode 2 and the search leaves 0, a setting of 2 becomes 0, but a 3 chosen meanwhile
  // stays 3; the failed exchange then merely overwrites the local asked.
  gameSearchSettings.openingsMode.compare_exchange_strong(asked, result.openingsMode);
  return result;
}

SearchResult computeGameMove(int side, const GameBoard& board, bool analysis) {
  return computeGameMove(gameWorker(), gameSearchRequest(side, board, analysis));
}

void setBoardRedraw(BoardRedraw redraw) { boardRedraw.store(redraw); }

bool addBookPosition(int c) { return gameBook().addPosition(copyCurrentMoves(), c); }
bool removeBookPosition() { return gameBook().removePosition(copyCurrentMoves()); }

}  // namespace corvo
