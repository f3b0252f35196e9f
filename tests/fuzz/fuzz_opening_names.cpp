// "openings.txt": any file gives at most 105 names of at most 49 characters, and looking a game up
// finds an entry that exists or none.
#include <cstring>

#include "engine/search/opening_names.h"
#include "game/rules.h"
#include "tests/fuzz/target_support.h"

using namespace corvo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = writeScratch("openings.txt", data, size);
  const int count = loadOpeningNames(path.c_str());
  FUZZ_CHECK(count >= 0 && count <= OPENING_CAPACITY);
  for (int i = 0; i < count; ++i) FUZZ_CHECK(std::strlen(openingName(i)) <= OPENING_NAME_CHARS);
  MoveList moves;
  clearMoveList(moves);
  GameBoard board = startBoard();
  for (const char* m = "f5d6c3d3c4f4f6f3e6e7d7c5"; *m; m += 2) {
    playMove(m[0] - 'a', m[1] - '1', board, &moves);
    const int found = findOpening(moves, moves.currentIndex());
    FUZZ_CHECK(found == NO_OPENING || (found >= 0 && found < count));
  }
  return 0;
}
