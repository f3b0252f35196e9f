#include "tools/training/pattern_symmetry.h"

#include <algorithm>

#include "engine/eval/stage_weights.h"
#include "tools/learning_tables.h"
#include "tools/training/pattern_features.h"

namespace corvo {

namespace {
int power3(int n) {
  int p = 1;
  while (n-- > 0) p *= 3;
  return p;
}

// The class of x is {x, mirror(x)} with one value and {swap(x), mirror(swap(x))} with its negation.
void addTable(SymmetryMap& map, int table) {
  const std::uint32_t base = tableBase(table);
  const int size = power3(LEARN_SHAPES[table].digits);
  for (int x = 0; x < size; ++x) {
    const SymmetricIndices& twins = symmetricIndices(table, x);
    // Say 7 has mirror 5, swap 20 and mirrorSwap 22: its canonical index is 5 with sign +1.
    // Starting from 20 the minimum is again 5, now on the minus side, so the sign is −1.
    const int plus = std::min(x, twins.mirror), minus = std::min(twins.swap, twins.mirrorSwap);
    const std::uint32_t at = base + static_cast<std::uint32_t>(x);
    map.canonical[at] = base + static_cast<std::uint32_t>(std::min(plus, minus));
    map.sign[at] = plus == minus ? 0 : plus < minus ? 1 : -1;  // 0: the pattern is its own colour-swapped twin
  }
}

SymmetryMap buildSymmetry() {
  SymmetryMap map;
  map.canonical.resize(WEIGHTS_BLOCK_BYTES);
  map.sign.assign(WEIGHTS_BLOCK_BYTES, 0);
  for (std::uint32_t i = 0; i < WEIGHTS_BLOCK_BYTES; ++i) map.canonical[i] = i;
  for (int t = 0; t < LEARN_TABLE_COUNT; ++t) addTable(map, t);
  return map;
}
}  // namespace

const SymmetryMap& patternSymmetry() {
  static const SymmetryMap map = buildSymmetry();
  return map;
}

}  // namespace corvo
