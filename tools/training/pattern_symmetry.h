#pragma once
// Tying of symmetric weight entries: a pattern and its mirror image share one value, and the same
// pattern with the colours swapped has the opposite value. Every block offset maps to the canonical
// offset of its class and a sign; entries that are their own colour-swapped mirror get sign 0 (their
// value must be 0).
#include <cstdint>
#include <vector>

namespace corvo {

struct SymmetryMap {
  std::vector<std::uint32_t> canonical;  // per block offset
  std::vector<std::int8_t> sign;         // +1, −1 or 0
};

// Built once from the geometry of the tables; thread-safe after the first call.
const SymmetryMap& patternSymmetry();

}  // namespace corvo
