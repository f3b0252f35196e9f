#include "engine/search/parallel_search.h"

#include <cstring>

#include "engine/board/move_generation.h"
#include "engine/search/alpha_beta.h"
#include "engine/search/busy_marks.h"
#include "engine/search/search_state.h"
#include "engine/search/search_threads.h"

namespace corvo {

namespace {
// What a helper copies from the main search: its root and its settings.
struct HelperTask {
  Engine* engine;  // the table they share
  SearchState state;
  EvalState eval;
  EnginePosition root;
  int side;
  int alpha, beta, hint;  // alphaBeta
  int guess;              // exactSearch
  const BusyMarks* marks;
  const std::atomic<int>* stop;  // what the helpers poll
  // One count per helper, added to the main search's afterwards: a search reports every thread's nodes.
  std::uint64_t* nodes;
  ExactSearchResult* solved;  // exactSearch: each helper's result
  SearchThreads* pool;        // exactSearch: the first helper to finish stops the others
};

// The helper's own search state: the main search's settings, the task's stop flag, no clock (the
// main search decides when to stop) and no progress reports.
void takeSettings(SearchWorker& hw, const HelperTask& t) {
  hw.engine = t.engine;
  hw.state = t.state;
  hw.state.stop = t.stop;
  hw.state.budget = 0.0f;
  hw.state.extraTime = 0.0f;
  hw.state.progress = nullptr;
  hw.state.progressContext = nullptr;
  hw.state.nodeCount = 0;
  hw.state.nextCheckAt = FIRST_CHECK_AT;
  hw.eval = t.eval;
  hw.eval.sampling = false;
  hw.eval.unwrittenSamples = nullptr;
  hw.positions[0] = t.root;
  hw.busy = t.marks;
}

// The root move a helper tries first: the main search's hint for every other helper, else one of the
// other moves, each helper another, so that the root's moves are begun at once.
int helperHint(const HelperTask& t, int helper) {
  if (helper % 2 == 0) return t.hint;
  std::uint64_t moves = legalMoveMask(t.root, t.side);
  if (t.hint >= 0 && t.hint < 64) moves &= ~(std::uint64_t{1} << t.hint);
  const int n = __builtin_popcountll(moves);
  if (n == 0) return t.hint;
  for (int k = (helper / 2) % n; k > 0; --k) moves &= moves - 1;
  return __builtin_ctzll(moves);
}

void helpAlphaBeta(const void* context, SearchWorker& hw, int helper) {
  const HelperTask& t = *static_cast<const HelperTask*>(context);
  takeSettings(hw, t);
  if (hw.eval.phase == PHASE_MIDGAME && helper % 2 == 0) ++hw.state.targetDepth;
  int hint = helperHint(t, helper);
  alphaBeta(hw, t.side, 0, t.alpha, t.beta, hint);
  t.nodes[helper] = hw.state.nodeCount;
}

// Every thread of an exact solve stops at the first one's answer: each solves the whole position
// from proven bounds alone, so whichever finishes first has the score (and a move that reaches it).
// The main search therefore polls the pool's stop flag too, which a finished helper sets, and which
// the main search's periodic report sets when the starter's stop is set.
struct ExactRace {
  SearchThreads* pool;
  const std::atomic<int>* starterStop;
  ProgressReport report;
  void* reportContext;
};

void forwardStop(void* context, int move, int value, std::int64_t elapsedMs) {
  ExactRace& race = *static_cast<ExactRace*>(context);
  if (race.starterStop->load(std::memory_order_relaxed) == 1) race.pool->requestStop();
  if (race.report) race.report(race.reportContext, move, value, elapsedMs);
}

void helpExact(const void* context, SearchWorker& hw, int helper) {
  const HelperTask& t = *static_cast<const HelperTask*>(context);
  takeSettings(hw, t);
  const ExactSearchResult r = exactSearch(hw, t.root, t.side, helperHint(t, helper), t.guess);
  hw.busy = &NO_BUSY_MARKS;
  t.solved[helper] = r;
  t.nodes[helper] = hw.state.nodeCount;
  if (!r.aborted) t.pool->requestStop();
}

// The answer of a race: a finished thread's, else the tightest bounds any thread proved (each is
// proven, so together they hold), with the move of the highest lower bound.
ExactSearchResult raceAnswer(const ExactSearchResult& main, const ExactSearchResult* helpers, int count) {
  if (!main.aborted) return main;
  for (int i = 0; i < count; ++i)
    if (!helpers[i].aborted) return helpers[i];
  ExactSearchResult r = main;
  for (int i = 0; i < count; ++i) {
    const ExactSearchResult& h = helpers[i];
    if (h.upper < r.upper) r.upper = h.upper;
    if (h.lower > r.lower && h.move != NO_MOVE) {
      r.lower = h.lower;
      r.move = h.move;
    }
  }
  return r;
}

SearchThreads* helpersOf(const SearchWorker& w) {
  SearchThreads* threads = w.threads.get();
  return threads && threads->helpers() > 0 && !w.eval.sampling ? threads : nullptr;
}

HelperTask taskFor(const SearchWorker& w, SearchThreads& threads, const EnginePosition& root, int side) {
  return HelperTask{w.engine, w.state, w.eval, root,    side,    0,       0,      NO_MOVE,
                    0,        nullptr, &threads.stopFlag(), nullptr, nullptr, nullptr};
}
}  // namespace

int parallelAlphaBeta(SearchWorker& w, int side, int p, int alpha, int beta, int& bestMove) {
  SearchThreads* threads = helpersOf(w);
  if (p != 0 || !threads) return alphaBeta(w, side, p, alpha, beta, bestMove);
  std::uint64_t nodes[MAX_THREADS_PER_SEARCH] = {};
  HelperTask t = taskFor(w, *threads, w.positions[0], side);
  t.alpha = alpha;
  t.beta = beta;
  t.hint = bestMove;
  t.nodes = nodes;
  t.marks = &NO_BUSY_MARKS;
  threads->start(helpAlphaBeta, &t);
  const int value = alphaBeta(w, side, 0, alpha, beta, bestMove);
  threads->stop();
  for (int i = 0; i < threads->helpers(); ++i) w.state.nodeCount += nodes[i];
  return value;
}

ExactSearchResult parallelExactSearch(SearchWorker& w, const EnginePosition& root, int side, int hint, int guess) {
  SearchThreads* threads = helpersOf(w);
  if (!threads) return exactSearch(w, root, side, hint, guess);
  SearchState& st = w.state;
  ExactRace race{threads, st.stop, st.progress, st.progressContext};
  std::uint64_t nodes[MAX_THREADS_PER_SEARCH] = {};
  ExactSearchResult solved[MAX_THREADS_PER_SEARCH];
  HelperTask t = taskFor(w, *threads, root, side);
  t.hint = hint;
  t.guess = guess;
  t.nodes = nodes;
  t.solved = solved;
  t.pool = threads;
  const BusyMarks& marks = threads->busyMarks();
  std::memset(marks.locks, 0, (marks.mask + 1) * sizeof(std::uint32_t));
  t.marks = &marks;
  threads->start(helpExact, &t);
  if (race.starterStop->load(std::memory_order_relaxed) == 1) threads->requestStop();
  w.busy = &marks;
  st.stop = &threads->stopFlag();
  setProgressReport(w, forwardStop, &race);
  const ExactSearchResult mine = exactSearch(w, root, side, hint, guess);
  setProgressReport(w, race.report, race.reportContext);
  st.stop = race.starterStop;
  w.busy = &NO_BUSY_MARKS;
  threads->stop();
  for (int i = 0; i < threads->helpers(); ++i) st.nodeCount += nodes[i];
  return raceAnswer(mine, solved, threads->helpers());
}

}  // namespace corvo
