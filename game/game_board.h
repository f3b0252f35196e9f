#pragma once
// The board as the window, the files and the network see it; the engine keeps its own (EnginePosition).
#include <cstdint>

namespace corvo {

constexpr std::uint8_t EMPTY = 0;
constexpr std::uint8_t WHITE = 1;
constexpr std::uint8_t BLACK = 2;

constexpr int opponentOf(int side) { return side == WHITE ? BLACK : WHITE; }

// squares: index = column + 8 * row (a1 = 0, h1 = 7, a8 = 56, h8 = 63); side: WHITE or BLACK to move.
// Exactly 65 bytes so that saved games, slots and frames can copy it as it stands.
struct GameBoard {
  std::uint8_t squares[64];
  std::uint8_t side;
};
static_assert(sizeof(GameBoard) == 65);

// d4/e5 WHITE, e4/d5 BLACK, BLACK to move.
GameBoard startBoard();
void setStartBoard(GameBoard& board);
bool isStartBoard(const GameBoard& board);

// Two-character move notation "a1" … "h8".
struct MoveText {
  char text[2];
};

// "d3" -> square 19; -1 for anything else. Upper-case columns only where asked (transcripts).
int squareFromText(const char* text, bool acceptUpper = false);
MoveText textOfSquare(int square);

}  // namespace corvo
