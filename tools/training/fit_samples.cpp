/*
 * Turns training positions into the flat arrays both descents run on. Each position's pattern
 * entries are replaced by their canonical ones, with the sign packed into the top bit, and
 * appended to one shared feature array that the sample points into by start and count.
 */
#include "tools/training/fit_samples.h"

#include "tools/training/pattern_features.h"
#include "tools/training/pattern_symmetry.h"

namespace corvo {

using namespace fit;

namespace {
// The two stored stages a record is made of.
void storedStages(int record, std::uint8_t& a, std::uint8_t& b) {
  // Records from LOADED_STAGES on are blends of two neighbours: LOADED_STAGES + 3 gives stages 3
  // and 4.
  if (record < LOADED_STAGES) {
    a = b = static_cast<std::uint8_t>(record);
  } else {
    a = static_cast<std::uint8_t>(record - LOADED_STAGES);
    b = static_cast<std::uint8_t>(a + 1);
  }
}
}  // namespace

SampleSet fit::buildSamples(const std::vector<TrainingPosition>& positions, double estimateWeight, int estimateEmpties) {
  const SymmetryMap& sym = patternSymmetry();
  SampleSet set;
  set.samples.reserve(positions.size());
  set.features.reserve(positions.size() * 34);
  PatternFeatures f;
  for (const TrainingPosition& p : positions) {
    patternFeatures(p.board, p.side, f);
    Sample s{};
    s.first = static_cast<std::uint32_t>(set.features.size());
    for (int i = 0; i < f.count; ++i) {
      const std::int8_t sign = sym.sign[f.offsets[i]];
      if (sign == 0) continue;  // an entry tied to its own negation is 0
      set.features.push_back(sym.canonical[f.offsets[i]] | (sign < 0 ? NEGATIVE : 0));
    }
    s.count = static_cast<std::uint8_t>(set.features.size() - s.first);
    storedStages(stageOfDiscs[f.discs], s.stageA, s.stageB);
    s.parity = f.parity;
    s.tempo = f.tempo;
    s.target = static_cast<float>(UNITS_PER_DISC * p.label);
    // Only game labels at or below estimateEmpties empties take estimateWeight; game labels with
    // more empties and all other kinds count fully.
    s.weight = p.kind == LABEL_GAME && p.empties <= estimateEmpties ? static_cast<float>(estimateWeight) : 1.0f;
    set.samples.push_back(s);
  }
  return set;
}

}  // namespace corvo
