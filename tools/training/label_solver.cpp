/*
 * Solves endgames exactly by a recursive negamax search with alpha-beta cuts. Each call sees the
 * board from its mover's side, so children swap the two bitboards and negate score and window.
 */
#include "tools/training/label_solver.h"

#include <algorithm>

#include "engine/board/bitboard.h"

namespace {
// Where mobility ordering starts paying for itself.
constexpr int ORDER_MIN_EMPTIES = 7;
constexpr std::uint64_t CORNERS = 0x8100000000000081ull;

int solve(std::uint64_t p, std::uint64_t o, int alpha, int beta, bool passed, SolveCount& count) {
  ++count.nodes;
  std::uint64_t moves = legalMoves(p, o);
  if (!moves) {
    // passed means the opponent has just had no move either, so the game is over.
    if (passed) return finalDiscDifference({p, o});
    return -solve(o, p, -beta, -alpha, true, count);
  }
  struct Child {
    std::uint64_t p, o;
    int key;
  };
  Child children[32];
  int n = 0;
  const bool ordered = 64 - __builtin_popcountll(p | o) >= ORDER_MIN_EMPTIES;
  for (; moves; moves &= moves - 1) {
    const int s = __builtin_ctzll(moves);
    const std::uint64_t f = flipsAt(p, o, s);
    Child c{o & ~f, p | f | (1ull << s), 0};
    if (ordered) {  // fastest first: fewest replies, corners a little earlier
      const std::uint64_t replies = legalMoves(c.p, c.o);
      // The lowest key is searched first. Three replies, one of them a corner, give 3 × 16 + 8 =
      // 56, or 44 if the move itself takes a corner.
      c.key = __builtin_popcountll(replies) * 16 + __builtin_popcountll(replies & CORNERS) * 8 -
              (((1ull << s) & CORNERS) ? 12 : 0);
    }
    children[n++] = c;
  }
  if (ordered) std::stable_sort(children, children + n, [](const Child& a, const Child& b) { return a.key < b.key; });
  // One below the worst possible score, so the first child always replaces it.
  int best = -65;
  for (int i = 0; i < n; ++i) {
    const int v = -solve(children[i].p, children[i].o, -beta, -alpha, false, count);
    if (v > best) {
      best = v;
      if (v > alpha) alpha = v;
      if (v >= beta) break;
    }
  }
  return best;
}
}  // namespace

// With 40 discs against 20, the 4 empties go to the winner: 20 + 4 = 24.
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
