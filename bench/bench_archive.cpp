// Weights archive: decoding a full archive (four stage blocks, 879752 bytes), as start-up does, and
// coding one, as `corvo weights pack` does.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/eval/archive_buffers.h"
#include "engine/eval/archive_container.h"
#include "engine/eval/stage_weights.h"
#include "engine/eval/weights_archive.h"

using namespace corvo;

namespace {

// Weights shaped like trained ones: a third of the entries untouched at 128, the rest spread around
// it (standard deviation 9), which compresses worse than a real file with its unreachable entries.
std::vector<std::uint8_t> trainedLikeWeights() {
  std::mt19937 rng(2026);
  std::normal_distribution<double> noise(0.0, 9.0);
  std::vector<std::uint8_t> weights(WEIGHTS_FILE_BYTES, 128);
  for (auto& w : weights) {
    if (rng() % 3 == 0) continue;
    const double v = 128 + noise(rng);
    w = static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
  }
  return weights;
}

void decodeArchive(benchmark::State& state, const std::vector<std::uint8_t>& weights) {
  std::vector<std::uint8_t> archive;
  if (!encodeWeightsArchive(weights.data(), weights.size(), archive)) {
    state.SkipWithError("weights do not fit the archive");
    return;
  }
  auto work = std::make_unique<ArchiveWork>();
  auto destination = std::make_unique<std::uint8_t[]>(WEIGHTS_BUFFER_BYTES);
  for (auto _ : state) {
    ArchiveSource source;
    source.bytes = archive.data();
    source.size = archive.size();
    int length = 0;
    benchmark::DoNotOptimize(findArchiveMember(source, WEIGHTS_MEMBER_NAME, *work, destination.get(),
                                               static_cast<int>(WEIGHTS_BUFFER_BYTES), &length, nullptr));
  }
  state.counters["archive_bytes"] = static_cast<double>(archive.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * WEIGHTS_FILE_BYTES));
}

void BM_DecodeWeightsArchive(benchmark::State& state) { decodeArchive(state, trainedLikeWeights()); }
BENCHMARK(BM_DecodeWeightsArchive)->Unit(benchmark::kMillisecond);

void BM_DecodeWeightsArchiveAll128(benchmark::State& state) {
  decodeArchive(state, std::vector<std::uint8_t>(WEIGHTS_FILE_BYTES, 128));
}
BENCHMARK(BM_DecodeWeightsArchiveAll128)->Unit(benchmark::kMillisecond);

void BM_EncodeWeightsArchive(benchmark::State& state) {
  const std::vector<std::uint8_t> weights = trainedLikeWeights();
  std::vector<std::uint8_t> archive;
  for (auto _ : state) benchmark::DoNotOptimize(encodeWeightsArchive(weights.data(), weights.size(), archive));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * WEIGHTS_FILE_BYTES));
}
BENCHMARK(BM_EncodeWeightsArchive)->Unit(benchmark::kMillisecond);

}  // namespace
