#pragma once
// Boards for the engine board tests: written as 64 characters a1…h8, 'X' BLACK, 'O' WHITE.
#include <cstring>
#include <string>

#include "engine/board/engine_position.h"
#include "engine/board/line_tables.h"
#include "game/game_board.h"

using namespace corvo;

inline GameBoard boardOf(const char* text, int side) {
  GameBoard b;
  for (int i = 0; i < 64; ++i) b.squares[i] = text[i] == 'X' ? BLACK : text[i] == 'O' ? WHITE : EMPTY;
  b.side = static_cast<std::uint8_t>(side);
  return b;
}

// A board from (square text, disc) pairs on an empty board.
inline GameBoard boardWith(std::initializer_list<std::pair<const char*, int>> discs, int side) {
  GameBoard b;
  std::memset(b.squares, EMPTY, sizeof b.squares);
  for (const auto& [text, disc] : discs) b.squares[squareFromText(text)] = static_cast<std::uint8_t>(disc);
  b.side = static_cast<std::uint8_t>(side);
  return b;
}

inline EnginePosition positionOf(const GameBoard& board) {
  initBoardTables();
  EnginePosition p;
  boardToPosition(board, p);
  return p;
}

inline std::string squareName(int square) {
  const MoveText t = textOfSquare(square);
  return std::string(t.text, 2);
}

// Equal in every field that make-move keeps in step with the discs: all but cornerThreat,
// prevCornerThreat and staticEval, which depend on the path and the search.
inline bool sameDiscFields(const EnginePosition& a, const EnginePosition& b) {
  EnginePosition x = a, y = b;
  x.cornerThreat = y.cornerThreat = 0;
  x.prevCornerThreat = y.prevCornerThreat = 0;
  x.staticEval = y.staticEval = 0;
  return std::memcmp(&x, &y, sizeof x) == 0;
}
