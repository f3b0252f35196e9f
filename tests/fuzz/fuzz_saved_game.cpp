// Saved games ".cv3": whatever is accepted replays legally from its start board, shows a move within
// its moves, and what the writer makes of it reads back exactly.
#include <cstring>

#include "files/saved_game.h"
#include "game/rules.h"
#include "tests/fuzz/target_support.h"

using namespace corvo;

namespace {
// Compares member by member, since the names are std::string objects whose raw bytes may differ
// for equal text. storedMoves is left out.
bool sameGame(const SavedGame& a, const SavedGame& b) {
  // 124 bytes take in the two before the first move, 60 moves in bytes 2 to 121, and the
  // terminator at 122.
  if (std::memcmp(a.moves.bytes, b.moves.bytes, 124) || std::memcmp(&a.startBoard, &b.startBoard, sizeof(GameBoard)))
    return false;
  if (a.blackName != b.blackName || a.whiteName != b.whiteName) return false;
  for (int i = 0; i < 63; ++i)
    if (a.comments[i] != b.comments[i]) return false;
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SavedGame game;
  if (decodeSavedGame(data, size, game) != SAVED_GAME_OK) return 0;
  const int length = moveListLength(game.moves);
  // The moves up to the terminator may be fewer than storedMoves, but not more.
  FUZZ_CHECK(length >= 0 && length <= MAX_GAME_MOVES && length <= game.storedMoves);
  FUZZ_CHECK(game.moves.currentIndex() >= 0 && game.moves.currentIndex() <= length);
  GameBoard board = game.startBoard;
  for (int k = 1; k <= length; ++k) {
    const int square = squareFromText(game.moves.entry(k));
    // playMove advances board, so each entry is judged in the position its predecessors left.
    FUZZ_CHECK(square >= 0 && playMove(square % 8, square / 8, board, nullptr));
  }
  FUZZ_CHECK(game.blackName.size() < NAME_CHARS && game.whiteName.size() < NAME_CHARS);
  for (const std::string& comment : game.comments) FUZZ_CHECK(comment.size() < COMMENT_CHARS);
  const std::vector<std::uint8_t> again = encodeSavedGame(game);
  SavedGame back;
  FUZZ_CHECK(decodeSavedGame(again.data(), again.size(), back) == SAVED_GAME_OK);
  FUZZ_CHECK(sameGame(game, back));
  // Compared with the first encoding, not with data: accepted input need not be laid out as the
  // writer would do it.
  FUZZ_CHECK(encodeSavedGame(back) == again);
  return 0;
}
