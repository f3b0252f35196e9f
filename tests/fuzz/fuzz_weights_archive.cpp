// The weights archive "Pattern.cvw": byte 0 picks the whole archive (even) or one decoding stage (odd,
// which the engine's own entry point chooses from the next byte); no input reads outside its buffers.
#include "engine/eval/weights_archive_fuzz.h"
#include "tests/fuzz/target_support.h"

using namespace corvo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if (data[0] % 2 == 0) fuzzWeightsArchive(data + 1, size - 1);
  else fuzzArchiveStages(data + 1, size - 1);
  return 0;
}
