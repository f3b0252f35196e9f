#pragma once
// A game position named as the opening book names it: the played moves turned so that the game opens
// with c4, as book move bytes. Two games share a book position exactly when their keys agree.
#include <cstdint>
#include <string>

#include "game/game_board.h"
#include "game/move_list.h"

namespace corvo {

struct BookLine {
  std::string key;      // move bytes of the normalized moves 2 … k (empty after c4 alone)
  int ply = 0;          // k: moves played
  char first = 0;       // column letter of the real first move: the symmetry in use
  bool marker = false;  // the c3-d3-c5 rule turned the game across the diagonal
};

// The book's name for the position after the moves up to moves.currentIndex(); false when the game
// does not start from one of the four first moves or the book cannot name it.
bool bookLineOf(const MoveList& moves, BookLine& out);

// A square of the real game in the line's own (normalized) frame; the same turn maps it back.
int toBookFrame(const BookLine& line, int square);

// The book move byte of a real square, in the line's frame.
std::uint8_t bookMoveByteOf(const BookLine& line, int square);

// The board the normalized moves reach ("c4" and the key); false when a move is not legal there.
bool replayBookLine(const std::string& key, GameBoard& board);

// "c4c3d3…": the normalized moves as text.
std::string bookLineText(const std::string& key);

// The board turned into the line's frame, for checking that the normalized moves reach the same position.
GameBoard boardInBookFrame(const BookLine& line, const GameBoard& board);

}  // namespace corvo
