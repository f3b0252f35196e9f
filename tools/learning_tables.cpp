/*
 * Holds the storage of the learning tables and works out which entries of a table are mirror
 * images or colour swaps of each other. A table index is a base-3 number with one digit per
 * square, so both symmetries are digit operations. They are computed for every entry on the first
 * lookup and then served from one cache. MIRRORS, LEARN_SHAPES and learningTables are indexed by
 * the same table number, so their rows must stay in the same order.
 */
#include "tools/learning_tables.h"

#include <mutex>

namespace corvo {

namespace {
constexpr double EDGE_RATE = 0.075;
constexpr double LINE_RATE = 0.0375;
constexpr int NO_MIRROR = -1;

// New digit k takes old digit perm[k]; NO_MIRROR in perm[0] for a table with only the colour swap.
struct Mirror {
  int perm[10];
};
// Each permutation undoes itself, so the mirror of a mirror is the original entry; a new one must
// keep this for twins to point at each other.
const Mirror MIRRORS[LEARN_TABLE_COUNT] = {
    {{7, 6, 5, 4, 3, 2, 1, 0, 9, 8}},  // edge reversed, the two X-squares exchanged
    {{5, 4, 3, 2, 1, 0, 9, 8, 7, 6}},  // edge interior and second-line middle each reversed
    {{0, 3, 6, 1, 4, 7, 2, 5, 8}},     // 3×3 block reflected through its corner
    {{NO_MIRROR}},
    {{7, 6, 5, 4, 3, 2, 1, 0}},
    {{7, 6, 5, 4, 3, 2, 1, 0}},
    {{7, 6, 5, 4, 3, 2, 1, 0}},
    {{6, 5, 4, 3, 2, 1, 0}},
    {{5, 4, 3, 2, 1, 0}},
    {{4, 3, 2, 1, 0}},
};

LearnEntry edgeX[59050], edgeQuiet[59050], corner3x3[19684], corner2x5[59050];
LearnEntry line36[6562], line45[6562], diag8[6562], diag7[2188], diag6[729], diag5[243];

int power3(int k) {
  int p = 1;
  while (k-- > 0) p *= 3;
  return p;
}

SymmetricIndices* symmetryCache[LEARN_TABLE_COUNT];
// Must equal the sum of all entries in LEARN_SHAPES, as buildCache packs the tables end to end
// without a check.
SymmetricIndices cacheStorage[59050 * 3 + 19684 + 6562 * 3 + 2188 + 729 + 243];
std::once_flag cacheBuilt;

void buildCache() {
  SymmetricIndices* next = cacheStorage;
  for (int t = 0; t < LEARN_TABLE_COUNT; ++t) {
    symmetryCache[t] = next;
    for (int x = 0; x < LEARN_SHAPES[t].entries; ++x) next[x] = computeSymmetricIndices(t, x);
    next += LEARN_SHAPES[t].entries;
  }
}
}  // namespace

const LearnTableShape LEARN_SHAPES[LEARN_TABLE_COUNT] = {
    {59050, 10, 4, EDGE_RATE, "edgeX"},     {59050, 10, 4, EDGE_RATE, "edgeQuiet"},
    {19684, 9, 4, EDGE_RATE, "corner3x3"},  {59050, 10, 4, EDGE_RATE, "corner2x5"},
    {6562, 8, 16, LINE_RATE, "line36"},     {6562, 8, 16, LINE_RATE, "line45"},
    {6562, 8, 16, LINE_RATE, "diag8"},      {2188, 7, 16, LINE_RATE, "diag7"},
    {729, 6, 16, LINE_RATE, "diag6"},       {243, 5, 16, LINE_RATE, "diag5"},
};

LearningTables learningTables = {
    {edgeX, edgeQuiet, corner3x3, corner2x5, line36, line45, diag8, diag7, diag6, diag5}, {}, {}};

// Gradients and counts are left alone; resetPass sets those.
void clearLearnWeights() {
  for (int t = 0; t < LEARN_TABLE_COUNT; ++t)
    for (int x = 0; x < LEARN_SHAPES[t].entries; ++x) learningTables.table[t][x].weight = 0.0f;
  learningTables.parity.weight = 0.0f;
  learningTables.tempo.weight = 0.0f;
}

SymmetricIndices computeSymmetricIndices(int table, int index) {
  const int digits = LEARN_SHAPES[table].digits;
  // Several tables have one entry more than their digits can express, such as 59050 against 3^10 =
  // 59049. That entry is its own twin.
  if (index < 0 || index >= power3(digits)) return {index, index, index};
  int digit[10];
  for (int k = 0, x = index; k < digits; ++k, x /= 3) digit[k] = x % 3;
  // In diag5, index 5 has the digits 2,1,0,0,0 from the lowest up. The swap gives 1,2,0,0,0 = 7,
  // the mirror 0,0,0,1,2 = 189, and both together 135.
  auto compose = [&](bool mirror, bool swap) {
    int value = 0;
    for (int k = digits - 1; k >= 0; --k) {
      int d = mirror ? digit[MIRRORS[table].perm[k]] : digit[k];
      if (swap && d != 0) d = 3 - d;
      value = 3 * value + d;
    }
    return value;
  };
  const bool hasMirror = MIRRORS[table].perm[0] != NO_MIRROR;
  return {hasMirror ? compose(true, false) : index, compose(false, true), hasMirror ? compose(true, true) : compose(false, true)};
}

const SymmetricIndices& symmetricIndices(int table, int index) {
  // Threads that arrive during the first build wait for it to finish.
  std::call_once(cacheBuilt, buildCache);
  return symmetryCache[table][index];
}

}  // namespace corvo
