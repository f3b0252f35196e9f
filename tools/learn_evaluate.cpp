/*
 * Turns a position's line and corner indices into a list of table entries, sums their weights into
 * a score, and spreads a score's error back over the same kind of list. Both learnEvaluate and
 * accumulateGradient take the list from patternUses, so scoring and learning cannot disagree about
 * which entries a position touches. They share learningTables: scoring reads weights, while
 * accumulation changes gradients and counts and leaves the weights as they are.
 */
#include "tools/learn_evaluate.h"

#include "engine/board/line_tables.h"
#include "tools/learning_tables.h"

namespace corvo {

namespace {
// Parity counts against the side to move when WHITE moves on an even count or BLACK on an odd one.
bool parityAgainst(const EnginePosition& p) { return (p.sideToMove == WHITE) == ((p.discCount & 1) == 0); }

inline void add(LearnEntry& e, double d) {
  e.gradient += d;
  e.count += 1;
}
}  // namespace

// Writes without a bounds check, so uses needs room for MAX_PATTERN_USES. The result runs from 30
// entries with four quiet edges (22 + 4 + 4) to 38 with none.
int patternUses(const EnginePosition& p, PatternUse* uses) {
  const LineTables& t = lineTables;
  int n = 0;
  auto use = [&](int table, int index) { uses[n++] = {table, index}; };
  use(LEARN_DIAG5, p.diagIndex[4]), use(LEARN_DIAG5, p.diagIndex[10]);
  use(LEARN_DIAG5, p.antiIndex[4]), use(LEARN_DIAG5, p.antiIndex[10]);
  use(LEARN_DIAG6, p.diagIndex[5]), use(LEARN_DIAG6, p.diagIndex[9]);
  use(LEARN_DIAG6, p.antiIndex[5]), use(LEARN_DIAG6, p.antiIndex[9]);
  use(LEARN_DIAG7, p.diagIndex[6]), use(LEARN_DIAG7, p.diagIndex[8]);
  use(LEARN_DIAG7, p.antiIndex[6]), use(LEARN_DIAG7, p.antiIndex[8]);
  use(LEARN_DIAG8, p.diagIndex[7]), use(LEARN_DIAG8, p.antiIndex[7]);
  use(LEARN_LINE45, p.rowIndex[4]), use(LEARN_LINE45, p.rowIndex[5]);
  use(LEARN_LINE45, p.colIndex[4]), use(LEARN_LINE45, p.colIndex[5]);
  use(LEARN_LINE36, p.rowIndex[3]), use(LEARN_LINE36, p.rowIndex[6]);
  use(LEARN_LINE36, p.colIndex[3]), use(LEARN_LINE36, p.colIndex[6]);

  // The X-square digits (× 6561) come from the main diagonals: [0] b2, [1] g7 and [0] b7, [1] g2.
  const std::int16_t* mainDiag = t.diagX[p.diagIndex[7]];
  const std::int16_t* antiDiag = t.diagX[p.antiIndex[7]];
  // The third column is the X-square next to edge position 1, the fourth the one next to position
  // 8. The edge mirror exchanges exactly these two, so their order matters.
  const int edges[4][4] = {
      {p.rowIndex[1], p.rowIndex[2], mainDiag[0], antiDiag[1]},
      {p.rowIndex[8], p.rowIndex[7], antiDiag[0], mainDiag[1]},
      {p.colIndex[1], p.colIndex[2], mainDiag[0], antiDiag[0]},
      {p.colIndex[8], p.colIndex[7], antiDiag[1], mainDiag[1]},
  };
  for (const auto& e : edges) {
    const int edgeLine = e[0], secondLine = e[1];
    // quiet while both corners (edge positions 1 and 8) and both X-squares (second line 2 and 7) are empty
    const bool quiet = edgeLine % 3 == 0 && edgeLine / 2187 == 0 && secondLine / 3 % 3 == 0 && secondLine / 729 % 3 == 0;
    if (quiet) {
      use(LEARN_EDGE_QUIET, t.quietEdge[edgeLine].inner + t.quietEdge[secondLine].secondMiddle);
    } else {
      // The X-squares become the ninth and tenth base-3 digits: at most 6560 + 13122 + 39366 =
      // 59048, which fits the table's 59050 entries.
      use(LEARN_EDGE_X, edgeLine + e[2] + 3 * e[3]);
      use(LEARN_CORNER_2X5, t.touchedEdge[secondLine].low243 + t.touchedEdge[edgeLine].low);
      use(LEARN_CORNER_2X5, t.touchedEdge[secondLine].high243 + t.touchedEdge[edgeLine].high);
    }
  }
  for (int c = 0; c < 4; ++c) use(LEARN_CORNER_3X3, p.cornerIndex[c]);
  return n;
}

double learnEvaluate(const EnginePosition& p) {
  if (p.blackCount == 0) return 400.0;
  if (p.blackCount == p.discCount) return -400.0;
  PatternUse uses[MAX_PATTERN_USES];
  const int n = patternUses(p, uses);
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += learningTables.table[uses[i].table][uses[i].index].weight;
  const LearningTables& l = learningTables;
  sum += parityAgainst(p) ? -l.parity.weight : l.parity.weight;
  sum += p.sideToMove == WHITE ? l.tempo.weight : -l.tempo.weight;
  return sum;
}

void accumulateGradient(double d, const EnginePosition& p) {
  PatternUse uses[MAX_PATTERN_USES];
  const int n = patternUses(p, uses);
  for (int i = 0; i < n; ++i) {
    LearnEntry* table = learningTables.table[uses[i].table];
    const int x = uses[i].index;
    const SymmetricIndices& s = symmetricIndices(uses[i].table, x);
    add(table[x], d);
    // A pattern that is its own colour swap, such as index 0, gets d and -d: its gradient stays
    // put while its count still grows.
    add(table[s.swap], -d);
    // Without a mirror, s.mirror is x itself and s.mirrorSwap equals s.swap, so adding them would
    // count each use twice.
    if (uses[i].table != LEARN_CORNER_2X5) {
      add(table[s.mirror], d);
      add(table[s.mirrorSwap], -d);
    }
  }
  LearningTables& l = learningTables;
  add(l.parity, d);
  add(l.parity, parityAgainst(p) ? -d : d);
  add(l.tempo, p.sideToMove == WHITE ? d : -d);
}

}  // namespace corvo
