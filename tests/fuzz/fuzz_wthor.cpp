// WTHOR game databases: any file is read whole or refused with a message, and every game read replays
// no further than its moves.
#include <string>

#include "files/wthor.h"
#include "tests/fuzz/target_support.h"

using namespace corvo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = writeScratch("WTH_2001.wtb", data, size);
  WthorFile file;
  std::string error;
  if (!readWthorFile(path, file, error)) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  for (const WthorGame& game : file.games) {
    FUZZ_CHECK(game.moveCount >= 0 && game.moveCount <= 60);
    int visited = 0;
    const int legal = replayWthorGame(game, [&](const GameBoard&, int square) {
      FUZZ_CHECK(square >= 0 && square < 64);
      ++visited;
    });
    FUZZ_CHECK(legal >= 0 && legal <= game.moveCount && visited >= legal);
  }
  return 0;
}
