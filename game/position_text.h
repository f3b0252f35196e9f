#pragma once
// A position typed on a command line, in the o-x form positions are exchanged in: 64 characters for
// a1, b1, …, h8 ('X' BLACK, 'O' WHITE, '-' or '.' empty; upper or lower case), optionally followed by
// blanks and the side to move ('X' or 'O', either case; BLACK when absent), then only blanks. Blanks
// may also lead. Every position corvo reads goes through here. For example
//   --XXXXX--OOOXX-O-OOOXXOX-OXOXOXXOXXXOXXX--XOXOXX-XXXOOO--OOOOO-- X
// Unlike the clipboard reader, which takes any other character as an empty square, anything else is
// refused here: a typing slip must not silently become a different position.
#include <cstddef>

#include "game/game_board.h"

namespace corvo {

// Fills board (squares and side) and returns true when text is such a position; leaves board
// untouched and returns false otherwise. Reads at most length characters (or up to the first NUL).
bool parsePositionText(const char* text, std::size_t length, GameBoard& board);
bool parsePositionText(const char* text, GameBoard& board);

}  // namespace corvo
