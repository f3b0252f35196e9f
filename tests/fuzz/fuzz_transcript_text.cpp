// Transcript text from the clipboard: byte 0 picks the minimum (6 or 10) and the board number (1-3),
// the rest is the text. The same rules as for files.
#include <string>

#include "tests/fuzz/transcript_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int minimum = data[0] & 1 ? 10 : 6;
  const int nth = 1 + (data[0] >> 1) % 3;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  TranscriptGame game = untouchedTranscript();
  checkTranscriptResult(importTranscriptText(text, minimum, nth, game), game);
  return 0;
}
