#include "tools/training/label_solver.h"

#include <algorithm>

namespace {
// Where mobility ordering stops paying for itself.
constexpr int ORDER_MIN_EMPTIES = 7;

int solve(std::uint64_t p, std::uint64_t o, int alpha, int beta, bool passed, SolveCount& count);

int solveOrdered(std::uint64_t p, std::uint64_t o, std::uint64_t moves, int alpha, int beta, SolveCount& count) {
  struct Child {
    std::uint64_t p, o;
    int key;
  };
  Child children[32];
  int n = 0;
  while (moves) {
    const int s = __builtin_ctzll(moves);
    moves &= moves - 1;
    const std::uint64_t f = flipsOf(p, o, s);
    const std::uint64_t np = o & ~f, no = p | f | (1ull << s);
    // Fastest first: fewest replies, corners a little earlier.
    const std::uint64_t replies = legalMoves(np, no);
    int key = __builtin_popcountll(replies) * 16 + __builtin_popcountll(replies & 0x8100000000000081ull) * 8;
    if ((1ull << s) & 0x8100000000000081ull) key -= 12;
    children[n++] = {np, no, key};
  }
  std::stable_sort(children, children + n, [](const Child& a, const Child& b) { return a.key < b.key; });
  int best = -65;
  for (int i = 0; i < n; ++i) {
    const int v = -solve(children[i].p, children[i].o, -beta, -alpha, false, count);
    if (v > best) {
      best = v;
      if (v > alpha) {
        alpha = v;
        if (v >= beta) break;
      }
    }
  }
  return best;
}

int solve(std::uint64_t p, std::uint64_t o, int alpha, int beta, bool passed, SolveCount& count) {
  ++count.nodes;
  const std::uint64_t moves = legalMoves(p, o);
  if (!moves) {
    if (passed) return finalDiscDifference({p, o});
    return -solve(o, p, -beta, -alpha, true, count);
  }
  const int empties = 64 - __builtin_popcountll(p | o);
  if (empties >= ORDER_MIN_EMPTIES) return solveOrdered(p, o, moves, alpha, beta, count);
  int best = -65;
  std::uint64_t m = moves;
  while (m) {
    const int s = __builtin_ctzll(m);
    m &= m - 1;
    const std::uint64_t f = flipsOf(p, o, s);
    const int v = -solve(o & ~f, p | f | (1ull << s), -beta, -alpha, false, count);
    if (v > best) {
      best = v;
      if (v > alpha) {
        alpha = v;
        if (v >= beta) break;
      }
    }
  }
  return best;
}
}  // namespace

int finalDiscDifference(const BitBoard& b) {
  const int mine = __builtin_popcountll(b.mover), theirs = __builtin_popcountll(b.other);
  const int empties = 64 - mine - theirs;
  if (mine > theirs) return mine - theirs + empties;
  if (mine < theirs) return mine - theirs - empties;
  return 0;
}

int solveExactScore(const BitBoard& b, int alpha, int beta, SolveCount& count) {
  return solve(b.mover, b.other, alpha, beta, false, count);
}
