// Transcript files (grids, move strings, GGF), read as the File menu reads them, and the players'
// names they carry.
#include "tests/fuzz/transcript_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = writeScratch("transcript.txt", data, size);
  TranscriptGame game = untouchedTranscript();
  const int result = importTranscriptFile(path.c_str(), game);
  FUZZ_CHECK(result != TRANSCRIPT_NO_FILE);
  checkTranscriptResult(result, game);
  std::string black, white;
  FUZZ_CHECK(readTranscriptPlayerNames(path.c_str(), black, white));
  return 0;
}
