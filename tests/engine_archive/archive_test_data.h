#pragma once
// Inputs shared by the archive tests.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/eval/stage_weights.h"

using namespace corvo;

namespace archive_test {

inline std::vector<std::uint8_t> randomBytes(std::size_t n, std::uint32_t seed, int alphabet = 256) {
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> v(n);
  for (auto& b : v) b = static_cast<std::uint8_t>(rng() % static_cast<std::uint32_t>(alphabet));
  return v;
}

// Runs of random lengths (1…600) of a few values: exercises run chains and the run state across runs.
inline std::vector<std::uint8_t> runs(std::size_t n, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> v;
  while (v.size() < n) {
    const auto value = static_cast<std::uint8_t>(rng() % 4 == 0 ? 0 : rng() % 6);
    const std::size_t length = 1 + rng() % (rng() % 8 == 0 ? 600 : 5);
    for (std::size_t k = 0; k < length && v.size() < n; ++k) v.push_back(value);
  }
  return v;
}

// A weights file shaped like trained weights: four blocks of bytes near 128, untouched (128) entries
// in long stretches, the unused table tails at 0, and two floats per block.
inline std::vector<std::uint8_t> weightsLike(std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> noise(0.0, 9.0);
  std::vector<std::uint8_t> v(WEIGHTS_FILE_BYTES, 128);
  for (int k = 0; k < LOADED_STAGES; ++k) {
    std::uint8_t* block = v.data() + k * WEIGHTS_BLOCK_BYTES;
    for (std::size_t i = 0; i < offsetof(WeightsBlock, extra85); ++i) {
      if (rng() % 3 == 0) continue;
      const double w = 128 + noise(rng);
      block[i] = static_cast<std::uint8_t>(w < 0 ? 0 : w > 255 ? 255 : w);
    }
    for (std::size_t i = 59049; i < 59100; ++i) block[i] = 0;
    for (std::size_t i = 0; i < 85; ++i) block[offsetof(WeightsBlock, extra85) + i] = static_cast<std::uint8_t>(i);
    writeWeightsFloat(block + offsetof(WeightsBlock, parityWeight), 1.25f + static_cast<float>(k));
    writeWeightsFloat(block + offsetof(WeightsBlock, tempoWeight), -0.5f * static_cast<float>(k));
  }
  return v;
}

}  // namespace archive_test
