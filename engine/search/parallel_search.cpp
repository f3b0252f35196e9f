#include "engine/search/parallel_search.h"

#include "engine/board/move_generation.h"
#include "engine/search/alpha_beta.h"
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
  const std::atomic<int>* stop;  // what the helpers poll
  // One count per helper, added to the main search's afterwards: a search reports every thread's nodes.
  std::uint64_t* nodes;
  SplitPool* splits;  // exactSearch
  SearchThreads* pool;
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

// Every thread of an exact solve polls the pool's stop flag, which ends them all at once: the main
// search's periodic report sets it when the starter's stop is set, and the main search itself when
// its time is up.
struct ExactStop {
  SearchThreads* pool;
  const std::atomic<int>* starterStop;
  ProgressReport report;
  void* reportContext;
};

void forwardStop(void* context, int move, int value, std::int64_t elapsedMs) {
  ExactStop& s = *static_cast<ExactStop*>(context);
  if (s.starterStop->load(std::memory_order_relaxed) == 1) s.pool->requestStop();
  if (s.report) s.report(s.reportContext, move, value, elapsedMs);
}

void helpExact(const void* context, SearchWorker& hw, int helper) {
  const HelperTask& t = *static_cast<const HelperTask*>(context);
  takeSettings(hw, t);
  hw.splits = t.splits;
  hw.splitThread = helper + 1;
  hw.privateTable = &t.pool->privateTable(hw.splitThread);
  hw.privateTable->clear();
  helpExactSearch(hw);
  hw.splits = nullptr;
  hw.privateTable = nullptr;
  t.nodes[helper] = hw.state.nodeCount;
}

SearchThreads* helpersOf(const SearchWorker& w) {
  SearchThreads* threads = w.threads.get();
  return threads && threads->helpers() > 0 && !w.eval.sampling ? threads : nullptr;
}

HelperTask taskFor(const SearchWorker& w, SearchThreads& threads, const EnginePosition& root, int side) {
  return HelperTask{w.engine, w.state, w.eval, root, side, 0, 0, NO_MOVE, &threads.stopFlag(), nullptr, nullptr, &threads};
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
  ExactStop stop{threads, st.stop, st.progress, st.progressContext};
  std::uint64_t nodes[MAX_THREADS_PER_SEARCH] = {};
  SplitPool& splits = threads->splitPool();
  resetSplitPool(splits);
  HelperTask t = taskFor(w, *threads, root, side);
  t.nodes = nodes;
  t.splits = &splits;
  threads->start(helpExact, &t);
  if (stop.starterStop->load(std::memory_order_relaxed) == 1) threads->requestStop();
  w.splits = &splits;
  w.splitThread = 0;
  w.privateTable = &threads->privateTable(0);
  w.privateTable->clear();
  st.stop = &threads->stopFlag();
  setProgressReport(w, forwardStop, &stop);
  const ExactSearchResult r = exactSearch(w, root, side, hint, guess);
  setProgressReport(w, stop.report, stop.reportContext);
  st.stop = stop.starterStop;
  w.splits = nullptr;
  w.privateTable = nullptr;
  threads->stop();
  for (int i = 0; i < threads->helpers(); ++i) st.nodeCount += nodes[i];
  return r;
}

}  // namespace corvo
