#include "tools/training/pattern_symmetry.h"

#include <algorithm>
#include <cstddef>

#include "engine/eval/stage_weights.h"

namespace {
struct TableShape {
  std::uint32_t base;
  int digits;
  int perm[10];  // new digit k takes old digit perm[k]; perm[0] = −1: no mirror
};

int power3(int n) {
  int p = 1;
  while (n-- > 0) p *= 3;
  return p;
}

int mirrorOf(const TableShape& t, int x) {
  if (t.perm[0] < 0) return x;
  int digit[10];
  for (int k = 0, y = x; k < t.digits; ++k, y /= 3) digit[k] = y % 3;
  int m = 0;
  for (int k = t.digits - 1; k >= 0; --k) m = m * 3 + digit[t.perm[k]];
  return m;
}

int swapOf(int digits, int x) {
  int s = 0, p = 1;
  for (int k = 0; k < digits; ++k, x /= 3, p *= 3) {
    const int d = x % 3;
    s += (d == 0 ? 0 : 3 - d) * p;
  }
  return s;
}

void addTable(SymmetryMap& map, const TableShape& t) {
  const int size = power3(t.digits);
  for (int x = 0; x < size; ++x) {
    const int m = mirrorOf(t, x), s = swapOf(t.digits, x), ms = mirrorOf(t, s);
    const int plus = std::min(x, m), minus = std::min(s, ms);
    const std::uint32_t at = t.base + static_cast<std::uint32_t>(x);
    if (plus == minus) {  // the pattern is its own colour-swapped twin
      map.canonical[at] = t.base + static_cast<std::uint32_t>(plus);
      map.sign[at] = 0;
    } else if (plus < minus) {
      map.canonical[at] = t.base + static_cast<std::uint32_t>(plus);
      map.sign[at] = 1;
    } else {
      map.canonical[at] = t.base + static_cast<std::uint32_t>(minus);
      map.sign[at] = -1;
    }
  }
}

SymmetryMap buildSymmetry() {
  SymmetryMap map;
  map.canonical.resize(WEIGHTS_BLOCK_BYTES);
  map.sign.assign(WEIGHTS_BLOCK_BYTES, 0);
  for (std::uint32_t i = 0; i < WEIGHTS_BLOCK_BYTES; ++i) map.canonical[i] = i;
  const TableShape tables[] = {
      {offsetof(WeightsBlock, edgeX), 10, {7, 6, 5, 4, 3, 2, 1, 0, 9, 8}},
      {offsetof(WeightsBlock, edgeQuiet), 10, {5, 4, 3, 2, 1, 0, 9, 8, 7, 6}},
      {offsetof(WeightsBlock, corner3x3), 9, {0, 3, 6, 1, 4, 7, 2, 5, 8}},
      {offsetof(WeightsBlock, corner2x5), 10, {-1}},
      {offsetof(WeightsBlock, line36), 8, {7, 6, 5, 4, 3, 2, 1, 0}},
      {offsetof(WeightsBlock, line45), 8, {7, 6, 5, 4, 3, 2, 1, 0}},
      {offsetof(WeightsBlock, diag8), 8, {7, 6, 5, 4, 3, 2, 1, 0}},
      {offsetof(WeightsBlock, diag7), 7, {6, 5, 4, 3, 2, 1, 0}},
      {offsetof(WeightsBlock, diag6), 6, {5, 4, 3, 2, 1, 0}},
      {offsetof(WeightsBlock, diag5), 5, {4, 3, 2, 1, 0}},
  };
  for (const TableShape& t : tables) addTable(map, t);
  return map;
}
}  // namespace

const SymmetryMap& patternSymmetry() {
  static const SymmetryMap map = buildSymmetry();
  return map;
}
