#pragma once
// The floating-point copy of the last stage's weights that the gradient-descent learning fits, one
// entry per pattern index, with the symmetric twins of every index.
#include <cstdint>

namespace corvo {

struct LearnEntry {
  float weight;     // evaluation units, as evaluate counts them
  double gradient;  // signed errors summed over the current pass
  std::int32_t count;  // occurrences in the current pass, from a prior count
};

// Named and sized like the byte tables of StageWeights.
enum LearnTable {
  LEARN_EDGE_X,
  LEARN_EDGE_QUIET,
  LEARN_CORNER_3X3,
  LEARN_CORNER_2X5,
  LEARN_LINE36,
  LEARN_LINE45,
  LEARN_DIAG8,
  LEARN_DIAG7,
  LEARN_DIAG6,
  LEARN_DIAG5,
  LEARN_TABLE_COUNT
};

struct LearnTableShape {
  int entries;  // entries the learning keeps (StageWeights' used range plus one)
  int digits;   // ternary digits of an index
  int scale;    // byte steps per evaluation unit: 4 edges and corners, 16 lines
  double rate;  // step of applyUpdates
  const char* name;
};
extern const LearnTableShape LEARN_SHAPES[LEARN_TABLE_COUNT];

struct LearningTables {
  LearnEntry* table[LEARN_TABLE_COUNT];
  LearnEntry parity;
  LearnEntry tempo;  // the side-to-move weight
};

// The tables live in fixed zero-filled storage for the whole run; they are complete from the start.
extern LearningTables learningTables;

// Every weight (tables and both single entries) to 0.
void clearLearnWeights();

// mirror(x), swap(x) (colours exchanged) and mirror(swap(x)); corner2x5 has no mirror and gives x for
// it. Indices at or past 3^digits map to themselves.
struct SymmetricIndices {
  std::int32_t mirror;
  std::int32_t swap;
  std::int32_t mirrorSwap;
};
// From a cache built once per process (safe from any thread).
const SymmetricIndices& symmetricIndices(int table, int index);
// The same computed from the digits, without the cache.
SymmetricIndices computeSymmetricIndices(int table, int index);

}  // namespace corvo
