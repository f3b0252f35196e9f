#include "engine/search/parallel_search.h"

#include <cstring>

#include "engine/board/move_generation.h"
#include "engine/board/ply_stacks.h"
#include "engine/search/alpha_beta.h"
#include "engine/search/busy_marks.h"
#include "engine/search/search_state.h"
#include "engine/search/search_threads.h"

namespace {
thread_local SearchThreads* activeThreads = nullptr;

// What a helper copies from the main search: its root and its settings.
struct HelperTask {
  SearchState settings;
  EnginePosition root;
  int side;
  int alpha, beta, hint;  // alphaBeta
  int guess;              // exactSearch
  BusyMarks marks;
  const std::atomic<int>* stop;  // what the helpers poll
  // One count per helper, added to the main search's afterwards: a search reports every thread's nodes.
  std::uint64_t* nodes;
  ExactSearchResult* solved;  // exactSearch: each helper's result
  std::atomic<int>* finished;  // exactSearch: set by the first helper to finish (stop points to it)
};

// The helper's own search state: the main search's settings, the pool's stop flag, no clock (the main
// search decides when to stop) and no progress reports.
void takeSettings(const HelperTask& t) {
  searchState = t.settings;
  searchState.stop = t.stop;
  searchState.budget = 0.0f;
  searchState.extraTime = 0.0f;
  searchState.progress = nullptr;
  searchState.progressContext = nullptr;
  searchState.nodeCount = 0;
  searchState.nextCheckAt = FIRST_CHECK_AT;
}

// The root move a helper tries first: the main search's hint for every other helper, else one of the
// other moves, each helper another, so that the root's moves are started at once.
int helperHint(const HelperTask& t, int helper) {
  if (helper % 2 == 0) return t.hint;
  std::uint64_t moves = legalMoveMask(t.root, t.side);
  if (t.hint >= 0 && t.hint < 64) moves &= ~(std::uint64_t{1} << t.hint);
  const int n = __builtin_popcountll(moves);
  if (n == 0) return t.hint;
  for (int k = (helper / 2) % n; k > 0; --k) moves &= moves - 1;
  return __builtin_ctzll(moves);
}

void helpAlphaBeta(const void* context, SearchWorker&, int helper) {
  const HelperTask& t = *static_cast<const HelperTask*>(context);
  takeSettings(t);
  if (searchState.phase == PHASE_MIDGAME && helper % 2 == 0) ++searchState.targetDepth;
  positionStack[0] = t.root;
  int hint = helperHint(t, helper);
  alphaBeta(t.side, 0, t.alpha, t.beta, hint);
  t.nodes[helper] = searchState.nodeCount;
}

// Every thread of an exact solve stops at the first one's answer: each solves the whole position
// from proven bounds alone, so whichever finishes first has the score (and a move that reaches it).
// The stop the main search polls is therefore the solve's own flag, which a finished helper sets,
// and which the main search's periodic report sets when the starter's stop is set.
struct ExactRace {
  std::atomic<int> done{0};
  const std::atomic<int>* starterStop;
  ProgressReport report;
  void* reportContext;
};

void forwardStop(void* context, int move, int value, std::int64_t elapsedMs) {
  ExactRace& race = *static_cast<ExactRace*>(context);
  if (race.starterStop->load(std::memory_order_relaxed) == 1) race.done.store(1, std::memory_order_relaxed);
  if (race.report) race.report(race.reportContext, move, value, elapsedMs);
}

void helpExact(const void* context, SearchWorker&, int helper) {
  const HelperTask& t = *static_cast<const HelperTask*>(context);
  takeSettings(t);
  busyMarks = t.marks;
  const ExactSearchResult r = exactSearch(t.root, t.side, helperHint(t, helper), t.guess);
  busyMarks = {};
  t.solved[helper] = r;
  t.nodes[helper] = searchState.nodeCount;
  if (!r.aborted) t.finished->store(1, std::memory_order_relaxed);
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

HelperTask taskFor(SearchThreads& threads, const EnginePosition& root, int side) {
  HelperTask t{searchState, root, side, 0, 0, NO_MOVE, 0, {}, &threads.stopFlag(), nullptr, nullptr, nullptr};
  return t;
}
}  // namespace

void setActiveSearchThreads(SearchThreads* threads) { activeThreads = threads; }

int parallelAlphaBeta(int side, int p, int alpha, int beta, int& bestMove) {
  SearchThreads* threads = activeThreads;
  if (p != 0 || !threads || threads->helpers() == 0) return alphaBeta(side, p, alpha, beta, bestMove);
  std::uint64_t nodes[MAX_THREADS_PER_SEARCH] = {};
  HelperTask t = taskFor(*threads, positionStack[0], side);
  t.alpha = alpha;
  t.beta = beta;
  t.hint = bestMove;
  t.nodes = nodes;
  threads->start(helpAlphaBeta, &t);
  const int value = alphaBeta(side, 0, alpha, beta, bestMove);
  threads->stop();
  for (int i = 0; i < threads->helpers(); ++i) searchState.nodeCount += nodes[i];
  return value;
}

ExactSearchResult parallelExactSearch(const EnginePosition& root, int side, int hint, int guess) {
  SearchThreads* threads = activeThreads;
  if (!threads || threads->helpers() == 0) return exactSearch(root, side, hint, guess);
  SearchState& st = searchState;
  ExactRace race;
  race.starterStop = st.stop;
  race.report = st.progress;
  race.reportContext = st.progressContext;
  if (st.stop->load(std::memory_order_relaxed) == 1) race.done.store(1);
  std::uint64_t nodes[MAX_THREADS_PER_SEARCH] = {};
  ExactSearchResult solved[MAX_THREADS_PER_SEARCH];
  HelperTask t = taskFor(*threads, root, side);
  t.hint = hint;
  t.guess = guess;
  t.nodes = nodes;
  t.solved = solved;
  t.stop = &race.done;
  t.finished = &race.done;
  t.marks = threads->busyMarks();
  std::memset(t.marks.locks, 0, (t.marks.mask + 1) * sizeof(std::uint32_t));
  threads->start(helpExact, &t);
  busyMarks = t.marks;
  st.stop = &race.done;
  setProgressReport(forwardStop, &race);
  const ExactSearchResult mine = exactSearch(root, side, hint, guess);
  setProgressReport(race.report, race.reportContext);
  st.stop = race.starterStop;
  busyMarks = {};
  race.done.store(1, std::memory_order_relaxed);
  threads->stop();
  for (int i = 0; i < threads->helpers(); ++i) st.nodeCount += nodes[i];
  return raceAnswer(mine, solved, threads->helpers());
}
