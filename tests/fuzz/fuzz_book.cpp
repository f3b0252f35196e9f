// The opening book "bookn3.cvp": any file loads into at most the book's capacity of sound records,
// probes answer with legal moves, and what the writer makes of the table loads back into the same
// table (writing it again gives the same bytes).
#include "engine/search/book.h"
#include "game/rules.h"
#include "platform/status_channel.h"
#include "tests/fuzz/target_support.h"
#include "tests/support/test_book.h"

using namespace corvo;

namespace {
void quiet(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  setStatusSink(quiet);
  const std::string path = writeScratch("bookn3.cvp", data, size);
  const int count = testBook().load(path.c_str());
  FUZZ_CHECK(count >= 0 && count <= BOOK_CAPACITY && count == testBook().bookSize);
  // a probe after a few moves of a fixed game answers with a legal move
  MoveList moves;
  clearMoveList(moves);
  GameBoard board = startBoard();
  for (const char* m = "f5d6c3d3c4f4"; *m; m += 2) {
    BookProbe probe;
    if (probeBook(moves, board.side, 0, probe) != BOOK_NO_MOVE && probe.count > 0)
      FUZZ_CHECK(isLegalMove(probe.column, probe.row, board, board.side));
    playMove(m[0] - 'a', m[1] - '1', board, &moves);
  }
  const std::string again = scratchPath("again.cvp");
  FUZZ_CHECK(testBook().write(again.c_str()));
  const std::string written = readScratch(again);
  FUZZ_CHECK(testBook().load(again.c_str()) == count);
  FUZZ_CHECK(testBook().write(again.c_str()));
  FUZZ_CHECK(readScratch(again) == written);
  return 0;
}
