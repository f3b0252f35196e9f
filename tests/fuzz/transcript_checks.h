#pragma once
// What every transcript import must give: a game read has at most 60 entries, a game reported legal
// replays to the end of the game, and a refusal leaves the game passed in untouched.
#include <cstring>

#include "files/transcript.h"
#include "game/rules.h"
#include "tests/fuzz/target_support.h"

using namespace corvo;

// A game with a mark that no import writes.
inline TranscriptGame untouchedTranscript() {
  TranscriptGame g;
  setStartBoard(g.startBoard);
  g.startBoard.squares[0] = BLACK;
  clearMoveList(g.moves);
  g.moves.entry(1)[0] = 'x';
  return g;
}

inline void checkTranscriptResult(int result, const TranscriptGame& game) {
  const TranscriptGame mark = untouchedTranscript();
  if (result != TRANSCRIPT_OK && result != TRANSCRIPT_ERRORS) {
    FUZZ_CHECK(!std::memcmp(&game, &mark, sizeof game));
    return;
  }
  const int length = moveListLength(game.moves);
  FUZZ_CHECK(length >= 0 && length <= MAX_GAME_MOVES);
  if (result != TRANSCRIPT_OK) return;
  GameBoard board = game.startBoard;
  for (int k = 1; k <= MAX_GAME_MOVES && countLegalMoves(board, board.side) > 0; ++k) {
    const int square = squareFromText(game.moves.entry(k));
    FUZZ_CHECK(square >= 0 && playMove(square % 8, square / 8, board, nullptr));
  }
  FUZZ_CHECK(isGameOver(board));
}
