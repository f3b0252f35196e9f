/*
 * Runs the long tools one at a time on a detached thread and shows their progress and results from
 * the window thread. A command fills its part of the shared job record and calls startJob, which
 * claims the engine and starts runJob; the worker stores its results and publishes JOB_FINISHED.
 * toolTimerTick polls that state, writes progress while the job runs, then calls the matching
 * finish function and sets JOB_IDLE, which lets the next job start. Exporting weights and showing
 * a solved position run directly on the caller's thread.
 */
#include "ui/tool_commands.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

#include "control/game_search.h"
#include "control/new_game.h"
#include "game/current_game.h"
#include "platform/clock.h"
#include "platform/status_channel.h"
#include "platform/thread.h"
#include "control/game_search.h"
#include "game/level_table.h"
#include "tools/game_review.h"
#include "tools/learning_pass.h"
#include "tools/move_scoring.h"
#include "tools/learning_tables.h"
#include "tools/training_file.h"
#include "tools/position_solving.h"
#include "tools/tournament.h"
#include "tools/weights_export.h"
#include "ui/board_view.h"
#include "ui/command_ids.h"
#include "ui/commands.h"
#include "ui/review_graph.h"
#include "ui/side_panel.h"
#include "ui/window_state.h"

namespace corvo {

namespace {
constexpr int PROGRESS_EVERY_MS = 500;
// A finished tournament leaves the game at this level, whatever the tournament played at.
constexpr std::uint8_t LEVEL_AFTER_TOURNAMENT = 6;

enum JobState { JOB_IDLE = 0, JOB_RUNNING = 1, JOB_FINISHED = 2 };

// The job's record. The worker writes the results before it publishes JOB_FINISHED; the window thread
// reads them only after it has seen that state, and owns everything else.
struct ToolJob {
  std::atomic<int> state{JOB_IDLE};
  int command = 0;
  std::atomic<long> done{0};
  long total = 0;
  std::int64_t shownAt = 0;
  // No real count is -1, so the first progress text appears even while done is still 0.
  long shownDone = -1;
  int outcome = 0;
  TournamentSettings tournament;
  TournamentTotals totals;
  SolveSummary solved;
  LearnStats learned;
  int savedComputerMode = COMPUTER_OFF;
  // the review: the game as it stood at the command, and the ply being scored
  GameBoard reviewStart{};
  MoveList reviewMoves{};
  int reviewCount = 0;
  int reviewLevel = 12;
  std::atomic<int> reviewPly{0};
  GameReview review;
};
ToolJob job;

// The number of solved positions shown by key N; never reset.
int solvedShown = 0;

// The file's length gives the count at 19 bytes a record: 40 bytes make 2, the odd 2 bytes being
// dropped. A missing or empty file gives 0.
long recordsIn(const char* name) {
  std::FILE* f = std::fopen(caseInsensitivePath(name).c_str(), "rb");
  if (!f) return 0;
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fclose(f);
  return size > 0 ? size / 19 : 0;
}

void setLabel(int id, const char* text) {
  if (windowState.panel.dialog != NO_WINDOW) setControlText(windowState.panel.dialog, id, text);
}

void afterPair(int pair) { job.done.store(pair); }

void reviewProgress(void*, int done, int, int ply) {
  job.done.store(done);
  job.reviewPly.store(ply);
}

std::atomic<ReviewScorer*> reviewScorerStandIn{nullptr};

void runReview() {
  WorkerReviewScorer engineScorer(gameWorker(), job.reviewLevel, &currentGame.stopRequested.atomicValue());
  ReviewScorer* standIn = reviewScorerStandIn.load();
  ReviewScorer& scorer = standIn ? *standIn : engineScorer;
  ReviewOptions options;
  const LevelSetting* setting = levelSettingForLevel(job.reviewLevel);
  options.exactFrom = setting ? setting->endgameDepth : MIN_EXACT_EMPTIES;
  reviewGame(job.reviewStart, job.reviewMoves, job.reviewCount, options, scorer, job.review, reviewProgress, nullptr);
  job.outcome = job.review.complete ? TOURNAMENT_DONE : TOURNAMENT_STOPPED;
}

// Worker thread. The tools write straight into the job record, and the cleanup after the switch
// runs for every command and outcome. The engine is released before JOB_FINISHED is stored, so
// when the window thread sees that state the engine has been given back, while startJob still
// refuses a new job until the results are shown.
void runJob(void*) {
  switch (job.command) {
    case cmd::TOURNAMENT:
      job.outcome = runTournament(gameEngine(), job.tournament, job.totals, afterPair);
      break;
    case cmd::LEARN:
      job.learned = learningPass(SOLVED_POSITIONS_FILE, &currentGame.stopRequested.atomicValue(), &job.done);
      job.outcome = currentGame.stopRequested.load() ? TOURNAMENT_STOPPED : TOURNAMENT_DONE;
      // A stopped pass does not reach this write, so half-learned weights do not replace the
      // file's.
      if (job.outcome == TOURNAMENT_DONE) writeFloatWeights(FLOAT_WEIGHTS_FILE);
      break;
    case cmd::SOLVE_POSITIONS:
      job.solved = solvePositions(gameEngine(), SAMPLED_ENDGAME_FILE, SOLVED_OUTPUT_FILE, LabelSettings{}, &job.done);
      job.outcome = TOURNAMENT_DONE;
      break;
    case cmd::REVIEW_GAME:
      runReview();
      break;
  }
  gameSearchSettings.trainingNoise = 0;
  currentGame.engineBusy = 0;
  job.state.store(JOB_FINISHED);
}

// Takes the engine for a job; false when it is busy or another job runs.
bool startJob(int command, long total) {
  CurrentGame& g = currentGame;
  // Checked before the first write to the fields below, which a running worker may be using; a net
  // game refuses tools as well.
  if (job.state.load() != JOB_IDLE || g.engineBusy.load() != 0 || g.netGame.load()) return false;
  job.command = command;
  job.done = 0;
  job.total = total;
  job.shownAt = monotonicMs();
  job.shownDone = -1;
  job.savedComputerMode = g.computerMode.load();
  g.computerMode = COMPUTER_OFF;  // no thinking job may start beside it
  g.stopRequested = 0;
  g.engineBusy = 1;
  // Set before the thread exists, since a fast worker could otherwise store JOB_FINISHED first and
  // have it overwritten, leaving the job running for good.
  job.state = JOB_RUNNING;
  if (startDetachedThread(runJob, nullptr)) return true;
  g.engineBusy = 0;
  g.computerMode = job.savedComputerMode;
  gameSearchSettings.trainingNoise = 0;
  job.state = JOB_IDLE;
  return false;
}

// The position a tool leaves on the board becomes the start of an empty game.
void showAsStart(const GameBoard& board) {
  CurrentGame& g = currentGame;
  {
    std::lock_guard<std::mutex> lock(g.positionLock);
    g.board = board;
    g.startBoard = board;
    g.previousBoard = board;
    g.moves.setCurrentIndex(0);
  }
  g.computerMode = COMPUTER_OFF;
  // Set before the redraw, which could otherwise replace the status text the tool has just
  // written.
  suppressNextComment();
  drawCurrentBoard();
}

void finishTournament() {
  CurrentGame& g = currentGame;
  // Restored before the outcome is examined, so a stopped or failed tournament also gives back the
  // mode that startJob switched off.
  g.computerMode = job.savedComputerMode;
  if (job.outcome == TOURNAMENT_STOPPED) {
    char text[96];
    std::snprintf(text, sizeof text, "Tournament stopped after %d pairs.", job.totals.pairs);
    writeStatus(text, false);
    return;
  }
  if (job.outcome == TOURNAMENT_NO_OPENINGS) {  // no openings: no summary, the settings stay as they are
    writeStatus((std::string("Cannot open the openings file ") + job.tournament.openings + ".").c_str(), false);
    return;
  }
  g.moves.clearFront(GAME_LINE_BYTES);
  newGame(g.board);
  writeStatus(tournamentStatus(job.totals).c_str(), false);
  g.level = LEVEL_AFTER_TOURNAMENT;
  g.brain = BRAIN_FULL;
  checkMenusFromSettings();
  drawCurrentBoard();
}

void finishLearning() {
  if (job.outcome == TOURNAMENT_STOPPED) {
    writeStatus("Learning stopped.", false);
    return;
  }
  // Without the file the pass reports nothing (the zero weights are written all the same).
  if (job.learned.opened) {
    writeStatus(learnStatusText(job.learned).c_str(), false);
    appendLearnStats(LEARN_STATS_FILE, learnStatsLine(0, job.learned));
  }
  // Above 0 the pass has a worst position to put on the board; otherwise the current board is just
  // redrawn.
  if (job.learned.maxAt > 0) {
    showAsStart(job.learned.worst);
    return;
  }
  currentGame.computerMode = COMPUTER_OFF;
  suppressNextComment();
  drawCurrentBoard();
}

void finishSolving() {
  writeStatus(solvedStatusText(job.solved).c_str(), false);
  showAsStart(job.solved.any ? job.solved.lastBoard : boardSnapshot());
}

void finishReview() {
  CurrentGame& g = currentGame;
  g.computerMode = job.savedComputerMode;
  int reviewed = 0;
  for (const ReviewEntry& e : job.review.entries) reviewed += e.reviewed;
  char text[160];
  if (job.outcome == TOURNAMENT_STOPPED) {
    std::snprintf(text, sizeof text, "Review stopped: %d of %d moves reviewed.", reviewed,
                  static_cast<int>(job.review.entries.size()));
  } else {
    std::snprintf(text, sizeof text, "Review done: Black loses %.2f, White %.2f a move on average.",
                  job.review.black.averageLoss, job.review.white.averageLoss);
  }
  writeStatus(text, false);
  suppressNextComment();
  if (reviewed > 0) showReviewGraph(job.review, job.reviewStart, job.reviewMoves);
}

void showProgress() {
  const long done = job.done.load();
  const std::int64_t now = monotonicMs();
  // Both conditions must hold for a new text: the count has moved and 500 ms have passed. A count
  // going from 7 to 8 only 300 ms after the last text waits for a later tick. startJob sets
  // shownAt to the start time, so nothing is written in the first half second.
  if (done == job.shownDone || now - job.shownAt < PROGRESS_EVERY_MS) return;
  job.shownDone = done;
  job.shownAt = now;
  char text[160];
  if (job.command == cmd::REVIEW_GAME) {
    std::snprintf(text, sizeof text, "Reviewing move %d of %ld\u2026", job.reviewPly.load(), job.total);
    writeStatus(text, false);
    return;
  }
  if (job.command == cmd::TOURNAMENT) {
    std::snprintf(text, sizeof text, "%ld", done);
    setLabel(panel::MOVE_COUNTER, text);
    return;
  }
  const char* head = job.command == cmd::LEARN ? "Gradient Descent Learning in Progress..." : "Solving Positions...";
  std::snprintf(text, sizeof text, "%s\r\n%ld of %ld", head, done, job.total);
  writeStatus(text, false);
}
}  // namespace

bool toolJobActive() { return job.state.load() != JOB_IDLE; }

void toolTimerTick() {
  // Read once, so a job that finishes during this tick is still treated as running and is ended on
  // a later one.
  const int state = job.state.load();
  if (state == JOB_RUNNING) {
    showProgress();
    return;
  }
  if (state != JOB_FINISHED) return;
  if (job.command == cmd::TOURNAMENT) finishTournament();
  else if (job.command == cmd::REVIEW_GAME) finishReview();
  else if (job.command == cmd::LEARN) finishLearning();
  else finishSolving();
  // Last, because the finish functions still read the job record and a new job would overwrite it.
  job.state = JOB_IDLE;
}

void tournamentCommand(int) {
  job.tournament = TournamentSettings{};
  job.tournament.seed = static_cast<std::uint32_t>(std::time(nullptr));
  job.totals = TournamentTotals{};
  gameSearchSettings.trainingNoise = 1;
  if (!startJob(cmd::TOURNAMENT, TOURNAMENT_PAIRS)) gameSearchSettings.trainingNoise = 0;
}

void learnCommand(int) {
  // Tested here as well as in startJob, because the weights are cleared before that call and a
  // running pass must not lose them.
  if (toolJobActive() || currentGame.engineBusy.load()) return;
  writeStatus("Gradient Descent Learning in Progress...", false);
  clearLearnWeights();
  startJob(cmd::LEARN, recordsIn(SOLVED_POSITIONS_FILE));
}

void solvePositionsCommand(int) {
  if (toolJobActive() || currentGame.engineBusy.load()) return;
  writeStatus("Solving Positions...", false);
  startJob(cmd::SOLVE_POSITIONS, recordsIn(SAMPLED_ENDGAME_FILE));
}

void setReviewScorer(ReviewScorer* scorer) { reviewScorerStandIn.store(scorer); }

void reviewGameCommand(int) {
  CurrentGame& g = currentGame;
  if (toolJobActive() || g.engineBusy.load()) return;
  {
    // The worker gets copies taken under the lock, so later changes to the game do not reach the
    // review or the graph drawn from it.
    std::lock_guard<std::mutex> lock(g.positionLock);
    job.reviewStart = g.startBoard;
    job.reviewMoves = g.moves;
  }
  job.reviewCount = moveListLength(job.reviewMoves);
  if (job.reviewCount <= 0) {
    writeStatus("No moves to review.", false);
    return;
  }
  // the level chosen for play, unless it is the time-dependent one, which has no depth to compare at
  const int level = g.level.load();
  // Level 8, for example, is kept only if the table has an entry for it and time dependence is
  // off; otherwise 12 is used.
  job.reviewLevel = g.timeDependent.load() || !levelSettingForLevel(level) ? 12 : level;
  job.review = GameReview{};
  // Gives showProgress a valid move number before the first call of reviewProgress; for 60 moves
  // it reads "move 60 of 60", like the text written below.
  job.reviewPly = job.reviewCount;
  clearReviewGraph();
  if (startJob(cmd::REVIEW_GAME, job.reviewCount)) {
    char text[80];
    std::snprintf(text, sizeof text, "Reviewing move %d of %d\u2026", job.reviewCount, job.reviewCount);
    writeStatus(text, false);
  }
}

void exportWeightsCommand(int) {
  if (toolJobActive() || currentGame.engineBusy.load()) return;
  // Loads the file that runJob writes only after a completed learning pass, before the export.
  readFloatWeights(FLOAT_WEIGHTS_FILE);
  exportWeights(EXPORTED_WEIGHTS_FILE);
}

void nextSolvedPosition() {
  if (toolJobActive() || currentGame.engineBusy.load()) return;
  ++solvedShown;
  const SolvedView view = viewSolvedPosition(SOLVED_OUTPUT_FILE, solvedShown);
  if (!view.shown) return;
  {
    std::lock_guard<std::mutex> lock(currentGame.positionLock);
    currentGame.board = view.board;
    currentGame.startBoard = view.board;
    currentGame.previousBoard = view.board;
    currentGame.moves.setCurrentIndex(0);
  }
  writeStatus(view.text.c_str(), false);
  suppressNextComment();
  drawCurrentBoard();
}

}  // namespace corvo
