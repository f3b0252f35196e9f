#include "engine/search/exact_search.h"
#include "engine/search/search_worker.h"

#include "engine/board/bitboard.h"
#include "engine/eval/evaluate.h"
#include "engine/eval/stage_weights.h"
#include "engine/search/alpha_beta.h"
#include "engine/search/final_score.h"
#include "engine/search/last_empties.h"
#include "engine/search/split_points.h"
#include "engine/search/search_state.h"
#include "engine/search/transposition_table.h"
#include "platform/clock.h"

namespace corvo {
CORVO_KERNEL_BEGIN

namespace {

constexpr int SCORE_MIN = -64;
constexpr int SCORE_MAX = 64;
constexpr int NO_SCORE = -100;        // below every score: no move tried yet
constexpr int NO_KEY = 1 << 20;       // above every ordering key: no move, or already tried
constexpr int SORTED_EMPTIES = 7;     // from here up moves are ordered fastest-first
constexpr int TABLE_EMPTIES = 8;      // from here up the transposition table is used
static_assert(SORTED_EMPTIES == LAST_EMPTIES + 1, "the last empties' solver takes every smaller node");
static_assert(SORTED_EMPTIES < TABLE_EMPTIES, "the packed seven-empties node has no table");
constexpr int ETC_EMPTIES = 12;        // from here up children are looked up before any is searched
// Below this, a node under a split point goes to its thread's own table: its subtree is that thread's
// alone, and in the shared table the other threads' stores would push it out before it is met again.
constexpr int PRIVATE_EMPTIES = 11;
// From here up a node of a threaded solve whose eldest move did not cut offers its other moves to the
// idle threads (split_points.h): below, a subtree is done before sharing it would pay.
constexpr int SPLIT_EMPTIES = 14;
static_assert(SPLIT_EMPTIES - 1 > SORTED_EMPTIES, "a split point's children are sorted nodes");
// A waiting master reads the clock every so many turns, and reports and checks the time at most
// this often (the search itself does both about every 10 ms).
constexpr unsigned WAIT_POLL_TURNS = 64;
constexpr std::int64_t WAIT_POLL_MS = 10;
constexpr unsigned CHECK_INTERVAL = 421320;
constexpr int MAX_MOVES = 64;  // a move per empty square at most: set-up positions can have more than games reach
// From here up, where a better order saves the most and nodes are few, the evaluation of each child
// joins the fastest-first key (when there are weights): the key in sixteenths of a point, each point
// of evaluation (3.2 per disc) worth EVAL_ORDER_WEIGHT of them, so one reply fewer (4 points) is worth
// about two discs of evaluation.
constexpr int EVAL_ORDER_EMPTIES = 16;
constexpr int EVAL_ORDER_WEIGHT = 10;
constexpr int EVAL_KEY_SCALE = 16;
// Table entries of this search are exact bounds at remaining depth E + 2 (as the exact passes of the
// line search store them); shallower entries come from searches that estimate.
constexpr int TABLE_DEPTH_MARGIN = 2;

// The order in which empties are tried where nothing better is known: corners first, X-squares last.
constexpr int SQUARE_ORDER[64] = {
    0,  56, 7,  63,                  // corners
    26, 34, 19, 43, 20, 44, 29, 37,  // around the centre
    18, 42, 21, 45,                  // inner corners
    16, 40, 2,  58, 5,  61, 23, 47,  // A-squares
    24, 32, 3,  59, 4,  60, 31, 39,  // B-squares
    25, 33, 11, 51, 12, 52, 30, 38,  // inner edges
    17, 41, 10, 50, 13, 53, 22, 46,
    1,  57, 8,  48, 6,  62, 15, 55,  // C-squares
    9,  49, 14, 54,                  // X-squares
    27, 28, 35, 36};                 // the centre (never empty in a game)

struct OrderedMove;

// The solver's state while a search runs: the empties as a list in SQUARE_ORDER (so that removing and
// restoring a square is O(1)) and the parity of each quadrant's empties.
struct Solver {
  static constexpr int HEAD = 64;
  SearchWorker& w;
  explicit Solver(SearchWorker& worker) : w(worker), pool(worker.splits), thread(worker.splitThread) {}
  std::uint8_t next[65];
  std::uint8_t prev[65];
  unsigned parity = 0;  // bit q: quadrant q has an odd number of empties
  bool aborted = false;
  bool evalOrder = false;  // the evaluation has weights: deep nodes order by it too
  // A threaded solve's split points, this thread's stack among them, and the innermost point this
  // search runs under (a cut-off there or above ends it).
  SplitPool* pool;
  int thread;
  const SplitPoint* split = nullptr;

  // The table of a node with this many empties.
  TranspositionTable& tableFor(int empties) const {
    return split && empties < PRIVATE_EMPTIES ? *w.privateTable : w.table();
  }

  void build(Bitboard empty) {
    int last = HEAD;
    parity = 0;
    for (int square : SQUARE_ORDER) {
      if (!(empty & squareBit(square))) continue;
      next[last] = static_cast<std::uint8_t>(square);
      prev[square] = static_cast<std::uint8_t>(last);
      last = square;
      parity ^= 1u << quadrantOf(square);
    }
    next[last] = HEAD;
    prev[HEAD] = static_cast<std::uint8_t>(last);
  }
  void remove(int square) {
    next[prev[square]] = next[square];
    prev[next[square]] = prev[square];
    parity ^= 1u << quadrantOf(square);
  }
  void restore(int square) {
    next[prev[square]] = static_cast<std::uint8_t>(square);
    prev[next[square]] = static_cast<std::uint8_t>(square);
    parity ^= 1u << quadrantOf(square);
  }

  // Polls the stop flag and the cut-offs above, and at the periodic check publishes progress and reads
  // the clock.
  bool stopped() {
    SearchState& st = w.state;
    if (st.stop->load(std::memory_order_relaxed) == 1) aborted = true;
    if (split && cutAbove(split)) aborted = true;
    if (st.nodeCount > st.nextCheckAt) {
      st.nextCheckAt = st.nodeCount + CHECK_INTERVAL;
      publishProgress(w);
      if (checkTime(w, st.extraTime) == ABORT_SCORE) stopAll();
    }
    return aborted;
  }
  // Ends the solve: this search, and on threads every thread's.
  void stopAll() {
    aborted = true;
    if (pool) pool->stop->store(1, std::memory_order_relaxed);
  }
  // No new root move starts once the budget is spent (only the searching thread has one).
  bool budgetSpent() const {
    const SearchState& st = w.state;
    return st.budget > 0 && static_cast<double>(monotonicMs() - st.startTime) > st.budget * 1000.0;
  }
  bool wantSplit(int empties) const { return pool && empties >= SPLIT_EMPTIES && splitWanted(*pool); }

  // The list packed for the last empties' solver.
  SquareList packed() const {
    SquareList squares = 0;
    int shift = 0;
    for (int x = next[HEAD]; x != HEAD; x = next[x], shift += 8) squares |= static_cast<SquareList>(x) << shift;
    return squares;
  }

  int search(Bitboard own, Bitboard opp, int alpha, int empties, int side, bool passed);
  // moves: legalMoves(own, opp), which the caller's ordering has already found
  int searchSeven(Bitboard own, Bitboard opp, int alpha, SquareList squares, unsigned listParity, bool passed,
                  Bitboard moves);
  int searchSorted(Bitboard own, Bitboard opp, int alpha, int empties, int side, bool passed, Bitboard moves);
  // The moves list[0…n) of a node whose first `searched` moves (list[-searched…-1]) gave best and
  // bestMove: offered to the idle threads at sp and searched here too. Returns the node's best, with
  // its move in bestMove. rootIndex: at the root, list[0]'s index among the root moves, else -1.
  int shareMoves(SplitPoint& sp, Bitboard own, Bitboard opp, int alpha, int empties, int side,
                 const OrderedMove* list, int n, int searched, int best, int& bestMove, int rootIndex);
  // Takes and searches moves of sp until none is left or the node is cut; its master (the thread
  // that opened it) waits for moves in flight to end rather than leave while moves are left.
  void searchSplitMoves(SplitPoint& sp, bool master);
  // One turn of a master's wait on sp: it helps under sp where it can.
  void waitTurn(const SplitPoint& sp);
  unsigned waitTurns = 0;
  std::int64_t lastPollMs = 0;
};

// Joins a split point (under within when given) and searches its moves; false when none had a move.
bool helpOnce(SearchWorker& w, const SplitPoint* within);

int Solver::search(Bitboard own, Bitboard opp, int alpha, int empties, int side, bool passed) {
  if (empties > SORTED_EMPTIES) return searchSorted(own, opp, alpha, empties, side, passed, legalMoves(own, opp));
  if (empties == SORTED_EMPTIES) return searchSeven(own, opp, alpha, packed(), parity, passed, legalMoves(own, opp));
  return searchLastEmpties(w, own, opp, alpha, packed(), empties, parity, passed);
}

// The table's lookup keys of a position: its two hash keys with the side that moved into it folded in.
inline void positionKeys(Bitboard own, Bitboard opp, int side, std::uint32_t& key1, std::uint32_t& key2) {
  const Bitboard white = side == WHITE ? own : opp;
  boardKeys(white, own ^ opp ^ white, key1, key2);
  if (side == WHITE) {  // BLACK moved into it
    key1 += 314721;
    key2 += 3214521;
  }
}

// The bounds (discs, side to move) an entry proves, when it is one of the exact search's: stored at
// least as deep as an exact pass would store this position, and a final score.
inline bool readBounds(const TTEntry& e, int side, int empties, int& lower, int& upper) {
  const int v = entryValue(e);
  if (entryDepth(e) < empties + TABLE_DEPTH_MARGIN || v % 6 != 0 || v < -MAX_FINAL_SCORE || v > MAX_FINAL_SCORE) {
    return false;
  }
  const int discs = (side == WHITE ? v : -v) / 3;
  const int bound = entryBound(e);
  const bool isLower = bound == BOUND_EXACT || bound == (side == WHITE ? BOUND_LOWER : BOUND_UPPER);
  const bool isUpper = bound == BOUND_EXACT || bound == (side == WHITE ? BOUND_UPPER : BOUND_LOWER);
  lower = isLower ? discs : SCORE_MIN;
  upper = isUpper ? discs : SCORE_MAX;
  return true;
}

struct OrderedMove {
  Bitboard flips;
  Bitboard replies;  // the opponent's moves after it
  int square;
  int key;  // lower first
};

// Fastest first: the fewer replies (corners counted twice) the better, odd quadrants first among equals.
inline int replyKey(Bitboard replies, int square, unsigned parity) {
  constexpr Bitboard CORNERS = 0x8100000000000081ull;
  return 4 * (bitCount(replies) + bitCount(replies & CORNERS)) - static_cast<int>((parity >> quadrantOf(square)) & 1);
}

// The pattern evaluation of the position after side's move (own: side's discs), for side.
int evalAfterMove(Bitboard own, Bitboard opp, int side) {
  GameBoard board;
  const Bitboard white = side == WHITE ? own : opp;
  const Bitboard occupied = own | opp;
  for (int i = 0; i < 64; ++i) {
    const Bitboard bit = squareBit(i);
    board.squares[i] = (white & bit) ? WHITE : (occupied & bit) ? BLACK : EMPTY;
  }
  board.side = static_cast<std::uint8_t>(opponentOf(side));
  EnginePosition position;
  boardToPosition(board, position);
  const int v = patternEval(position);
  return side == WHITE ? v : -v;
}

// The moves fastest first, ties in list order; from EVAL_ORDER_EMPTIES up with the evaluation.
int orderMoves(const Solver& s, Bitboard own, Bitboard opp, Bitboard moves, OrderedMove* list, int side,
               int empties) {
  const bool byEval = s.evalOrder && empties >= EVAL_ORDER_EMPTIES;
  int n = 0;
  for (int x = s.next[Solver::HEAD]; x != Solver::HEAD; x = s.next[x]) {
    if (!(moves & squareBit(x))) continue;
    const Bitboard f = flipsAt(own, opp, x);
    const Bitboard replies = legalMoves(opp ^ f, own | f | squareBit(x));
    int key = replyKey(replies, x, s.parity);
    if (byEval) key = EVAL_KEY_SCALE * key - EVAL_ORDER_WEIGHT * evalAfterMove(own | f | squareBit(x), opp ^ f, side);
    int i = n++;
    for (; i > 0 && list[i - 1].key > key; --i) list[i] = list[i - 1];
    list[i] = OrderedMove{f, replies, x, key};
  }
  return n;
}

// The move on `square` (one of the list's) first, the others in their order behind it.
void moveToFront(OrderedMove* list, int n, int square) {
  int i = 0;
  while (i < n && list[i].square != square) ++i;
  if (i == n) return;
  const OrderedMove m = list[i];
  for (; i > 0; --i) list[i] = list[i - 1];
  list[0] = m;
}

// The node with SORTED_EMPTIES empties, on the packed list (in list order) the last empties' solver
// takes: the children's lists are cut from it rather than the linked list relinked and walked.
int Solver::searchSeven(Bitboard own, Bitboard opp, int alpha, SquareList squares, unsigned listParity, bool passed,
                        Bitboard moves) {
  ++w.state.nodeCount;
  if (stopped()) return 0;
  if (int cap; stabilityCutoff(own, opp, alpha, cap)) return cap;
  if (!moves) {
    if (passed) return finalDiscs(own, opp);
    return -searchSeven(opp, own, -alpha - 1, squares, listParity, true, legalMoves(opp, own));
  }
  // The keys of every move, then the next move picked when it is wanted: most of these nodes cut on
  // their first move, so a full sort is mostly wasted. Ties go to the earlier square of the list, as
  // in orderMoves.
  Bitboard flips[SORTED_EMPTIES], replies[SORTED_EMPTIES];
  int keys[SORTED_EMPTIES];
  for (int i = 0; i < SORTED_EMPTIES; ++i) {
    const int x = squareAt(squares, i);
    if (!(moves & squareBit(x))) {
      keys[i] = NO_KEY;
      continue;
    }
    flips[i] = flipsAt(own, opp, x);
    replies[i] = legalMoves(opp ^ flips[i], own | flips[i] | squareBit(x));
    keys[i] = replyKey(replies[i], x, listParity);
  }
  const int n = bitCount(moves);
  int best = NO_SCORE;
  for (int tried = 0; tried < n; ++tried) {
    int i = 0;
    for (int j = 1; j < SORTED_EMPTIES; ++j) {
      if (keys[j] < keys[i]) i = j;
    }
    keys[i] = NO_KEY;
    const int x = squareAt(squares, i);
    const int v = -searchSixEmpties(w, opp ^ flips[i], own | flips[i] | squareBit(x), -alpha - 1, without(squares, i),
                                    listParity ^ (1u << quadrantOf(x)), replies[i]);
    if (v > best) {
      best = v;
      if (v > alpha) break;
    }
  }
  return best;
}

int Solver::searchSorted(Bitboard own, Bitboard opp, int alpha, int empties, int side, bool passed, Bitboard moves) {
  ++w.state.nodeCount;
  if (stopped()) return 0;
  // the table is read only after the moves are ordered: most probes find nothing, and the bucket's
  // line comes from memory while the ordering runs
  const bool useTable = empties >= TABLE_EMPTIES && w.state.tableEnabled == 1;
  std::uint32_t key1 = 0, key2 = 0;
  TranspositionTable& table = tableFor(empties);
  if (useTable) {
    positionKeys(own, opp, side, key1, key2);
    __builtin_prefetch(&tableBucket(table, key1));
  }
  if (int cap; stabilityCutoff(own, opp, alpha, cap)) return cap;
  if (!moves) {
    if (passed) return finalDiscs(own, opp);
    return -searchSorted(opp, own, -alpha - 1, empties, opponentOf(side), true, legalMoves(opp, own));
  }
  OrderedMove list[MAX_MOVES];
  const int n = orderMoves(*this, own, opp, moves, list, side, empties);
  // table: exact bounds of earlier tests on the same position, and the move to try first
  if (useTable) {
    TTEntry e;
    if (tableFind(table, key1, key2, e)) {
      int lower, upper;
      if (readBounds(e, side, empties, lower, upper)) {
        if (lower > alpha) return lower;
        if (upper <= alpha) return upper;
      }
      if (e.move < 64 && (moves & squareBit(e.move))) moveToFront(list, n, e.move);
    }
  }
  std::uint32_t childKey1[MAX_MOVES], childKey2[MAX_MOVES];
  if (useTable && empties >= ETC_EMPTIES) {
    // enhanced transposition cutoff: a child the table already holds below the window proves ours.
    // Every child's bucket is asked for before the first is read, so that the misses overlap.
    const TranspositionTable& childTable = tableFor(empties - 1);
    for (int i = 0; i < n; ++i) {
      const Bitboard childOwn = opp ^ list[i].flips, childOpp = own | list[i].flips | squareBit(list[i].square);
      positionKeys(childOwn, childOpp, opponentOf(side), childKey1[i], childKey2[i]);
      __builtin_prefetch(&tableBucket(childTable, childKey1[i]));
    }
    for (int i = 0; i < n; ++i) {
      int lower, upper;
      TTEntry e;
      if (tableFind(childTable, childKey1[i], childKey2[i], e) && readBounds(e, opponentOf(side), empties - 1, lower, upper) &&
          -upper > alpha) {
        return -upper;
      }
    }
  }
  int best = NO_SCORE, bestMove = NO_MOVE;
  for (int i = 0; i < n; ++i) {
    SplitPoint* sp;
    if (i > 0 && wantSplit(empties) && (sp = reserveSplit(*pool, thread))) {
      best = shareMoves(*sp, own, opp, alpha, empties, side, list + i, n - i, i, best, bestMove, -1);
      if (aborted) return 0;
      break;
    }
    const OrderedMove& m = list[i];
    const Bitboard childOwn = opp ^ m.flips, childOpp = own | m.flips | squareBit(m.square);
    remove(m.square);
    const int v = empties - 1 > SORTED_EMPTIES
                      ? -searchSorted(childOwn, childOpp, -alpha - 1, empties - 1, opponentOf(side), false, m.replies)
                      : -searchSeven(childOwn, childOpp, -alpha - 1, packed(), parity, false, m.replies);
    restore(m.square);
    if (aborted) return 0;
    if (v > best) {
      best = v;
      bestMove = m.square;
      if (v > alpha) break;
    }
  }
  if (useTable) {
    // in WHITE's terms: the null window (alpha, alpha + 1) of the mover, 3 per disc
    const int value = side == WHITE ? 3 * best : -3 * best;
    const int low = side == WHITE ? 3 * alpha : -3 * (alpha + 1);
    tableStoreKeys(table, key1, key2, empties + TABLE_DEPTH_MARGIN, value, low, low + 3, bestMove);
  }
  return best;
}

int Solver::shareMoves(SplitPoint& sp, Bitboard own, Bitboard opp, int alpha, int empties, int side,
                       const OrderedMove* list, int n, int searched, int best, int& bestMove, int rootIndex) {
  sp.parent.store(split, std::memory_order_relaxed);
  sp.own = own;
  sp.opp = opp;
  sp.alpha = alpha;
  sp.empties = empties;
  sp.side = side;
  sp.evalOrder = evalOrder;
  sp.rootIndex = rootIndex;
  sp.count = n;
  sp.next = 0;
  sp.searched = searched;
  sp.best = best;
  sp.bestMove = bestMove;
  for (int i = 0; i < n; ++i) sp.moves[i] = SplitMove{list[i].flips, list[i].replies, list[i].square};
  openSplit(*pool, thread, sp);
  const SplitPoint* outer = split;
  split = &sp;
  searchSplitMoves(sp, true);
  closeSplit(sp);
  pool->idle.fetch_add(1, std::memory_order_relaxed);
  while (splitHasHelpers(sp)) waitTurn(sp);
  pool->idle.fetch_sub(1, std::memory_order_relaxed);
  split = outer;
  releaseSplit(*pool, thread, sp);
  // a cut-off at this node ends only the searches under it
  if (aborted && pool->stop->load(std::memory_order_relaxed) != 1 && !cutAbove(outer)) aborted = false;
  bestMove = sp.bestMove;
  return sp.best;
}

void Solver::searchSplitMoves(SplitPoint& sp, bool master) {
  SearchState& st = w.state;
  int i;
  for (;;) {
    const SplitTake take = takeSplitMove(sp, i);
    if (take == SplitTake::NONE_LEFT) return;
    if (take == SplitTake::NONE_NOW) {
      if (!master) return;
      // not searching, the master reads the stop and the cut-offs above itself
      if (pool->stop->load(std::memory_order_relaxed) == 1 || cutAbove(sp.parent.load(std::memory_order_relaxed))) {
        aborted = true;
        return;
      }
      pool->idle.fetch_add(1, std::memory_order_relaxed);
      waitTurn(sp);
      pool->idle.fetch_sub(1, std::memory_order_relaxed);
      continue;
    }
    const SplitMove& m = sp.moves[i];
    if (sp.rootIndex >= 0) {
      st.rootMoveSquare = m.square;
      st.rootMoveIndex = sp.rootIndex + i + 1;
      if (budgetSpent()) {
        stopAll();
        return;
      }
    }
    remove(m.square);
    const int v = -searchSorted(sp.opp ^ m.flips, sp.own | m.flips | squareBit(m.square), -sp.alpha - 1,
                                sp.empties - 1, opponentOf(sp.side), false, m.replies);
    restore(m.square);
    if (aborted) return;
    offerSplitScore(sp, v, m.square);
  }
}

void Solver::waitTurn(const SplitPoint& sp) {
  if (!helpOnce(w, &sp)) idlePause();
  // The helpers neither report progress nor read the clock: the searching thread goes on doing both
  // while it waits (its report also passes the starter's stop on to the pool).
  SearchState& st = w.state;
  if (++waitTurns % WAIT_POLL_TURNS != 0 || (!st.progress && st.budget <= 0)) return;
  const std::int64_t now = monotonicMs();
  if (now - lastPollMs < WAIT_POLL_MS) return;
  lastPollMs = now;
  publishProgress(w);
  if (checkTime(w, st.extraTime) == ABORT_SCORE) stopAll();
}

bool helpOnce(SearchWorker& w, const SplitPoint* within) {
  SplitPool& pool = *w.splits;
  SplitPoint* sp = joinSplit(pool, w.splitThread, within);
  if (!sp) return false;
  pool.idle.fetch_sub(1, std::memory_order_relaxed);
  Solver s(w);
  s.build(~(sp->own | sp->opp));
  s.evalOrder = sp->evalOrder;
  s.split = sp;
  s.searchSplitMoves(*sp, false);
  leaveSplit(*sp);
  pool.idle.fetch_add(1, std::memory_order_relaxed);
  return true;
}

}  // namespace

namespace {

// One null-window test at the root: is the score above alpha? Fail-soft; `move` gets the move that
// proved a score above alpha.
int rootTest(SearchWorker& w, Solver& s, Bitboard own, Bitboard opp, int alpha, int empties, int side, int hint,
             int& move) {
  SearchState& st = w.state;
  ++st.nodeCount;
  const Bitboard moves = legalMoves(own, opp);
  if (!moves) return -s.search(opp, own, -alpha - 1, empties, opponentOf(side), true);
  OrderedMove list[MAX_MOVES];
  const int n = orderMoves(s, own, opp, moves, list, side, empties);
  moveToFront(list, n, hint);
  int best = NO_SCORE;
  for (int i = 0; i < n; ++i) {
    SplitPoint* sp;
    if (i > 0 && s.wantSplit(empties) && (sp = reserveSplit(*s.pool, s.thread))) {
      int splitMove = NO_MOVE;
      best = s.shareMoves(*sp, own, opp, alpha, empties, side, list + i, n - i, i, best, splitMove, i);
      if (s.aborted) return 0;
      if (best > alpha) move = splitMove;
      return best;
    }
    const OrderedMove& m = list[i];
    st.rootMoveSquare = m.square;
    st.rootMoveIndex = i + 1;
    if (i > 0 && s.budgetSpent()) {
      s.aborted = true;
      return 0;
    }
    s.remove(m.square);
    const int v = -s.search(opp ^ m.flips, own | m.flips | squareBit(m.square), -alpha - 1, empties - 1,
                            opponentOf(side), false);
    s.restore(m.square);
    if (s.aborted) return 0;
    if (v > best) {
      best = v;
      if (v > alpha) {
        move = m.square;
        break;
      }
    }
  }
  return best;
}

// The next test point: an odd number strictly inside (lower, upper), next to the last result.
int testPoint(int guess, int lower, int upper) {
  if (guess <= lower) return lower + 1;
  if (guess >= upper) return upper - 1;
  return guess - 1;  // scores are even: "above guess - 1" asks "at least guess"
}

// The bound the progress report may show: the text reads a value of 0 or more as "at least" and a
// negative one as "at most" (for the side to move), so only such a bound is published.
int reportedBound(int lower, int upper, int side) {
  if (lower >= 0) return whiteScoreOfDiscs(lower, side);
  if (upper < 0) return whiteScoreOfDiscs(upper, side);
  return WHITE_START_BEST;  // nothing proven that the text can say: shown as "??"
}

}  // namespace

CORVO_KERNEL_ENTRY(exactSearch)
ExactSearchResult exactSearch(SearchWorker& w, const EnginePosition& root, int side, int hint, int guess) {
  CORVO_DISPATCH(exactSearch, w, root, side, hint, guess);
  SearchState& st = w.state;
  const ColourBoards boards = colourBoards(root);
  const Bitboard own = side == WHITE ? boards.white : boards.black;
  const Bitboard opp = side == WHITE ? boards.black : boards.white;
  const int empties = 64 - bitCount(own | opp);
  Solver s(w);
  s.build(~(own | opp));
  s.evalOrder = hasStageWeights(64 - empties);
  ExactSearchResult r{SCORE_MIN, SCORE_MAX, NO_MOVE, 0};
  int g = guess & ~1;
  st.rootBestMove = hint;
  st.rootBestScore = WHITE_START_BEST;
  w.lineMove[2] = NO_MOVE;
  w.lineMove[3] = NO_MOVE;
  while (r.lower < r.upper) {
    const int t = testPoint(g, r.lower, r.upper);
    int move = NO_MOVE;
    const int v = rootTest(w, s, own, opp, t, empties, side, r.move != NO_MOVE ? r.move : hint, move);
    if (s.aborted) {
      r.aborted = 1;
      break;
    }
    if (v > t) {
      r.lower = v;
      if (move != NO_MOVE) r.move = move;
    } else {
      r.upper = v;
    }
    g = v;
    if (r.move != NO_MOVE) st.rootBestMove = r.move;
    st.rootBestScore = reportedBound(r.lower, r.upper, side);
  }
  if (!r.aborted && r.move == NO_MOVE) {
    // every move scores the minimum (or the root must pass): any legal move reaches it
    const Bitboard moves = legalMoves(own, opp);
    if (moves) r.move = lowestSquare(moves);
  }
  return r;
}

CORVO_KERNEL_ENTRY(helpExactSearch)
void helpExactSearch(SearchWorker& w) {
  CORVO_DISPATCH(helpExactSearch, w);
  SplitPool& pool = *w.splits;
  pool.idle.fetch_add(1, std::memory_order_relaxed);
  while (pool.stop->load(std::memory_order_relaxed) != 1)
    if (!helpOnce(w, nullptr)) idlePause();
  pool.idle.fetch_sub(1, std::memory_order_relaxed);
}

CORVO_KERNEL_END
}  // namespace corvo
