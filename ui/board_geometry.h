#pragma once

namespace corvo {
// Where the squares sit in the main window: 32-pixel cells from (64, 54), under four orientations.
// Every orientation is its own inverse, so one mapping serves both directions.
constexpr int CELL_PIXELS = 32;
constexpr int BOARD_LEFT = 64;
constexpr int BOARD_TOP = 54;
// Clicks map from y = 56, two pixels below the drawn cells' top: the program's long-standing hit area.
constexpr int CLICK_TOP = 56;
constexpr int BOARD_PICTURE_X = 22;
constexpr int BOARD_PICTURE_Y = 13;

struct Cell {
  int column;
  int row;
};

// (column, row) of a square or screen cell -> the other, for orientation 0..3.
Cell orientCell(Cell cell, int orientation);

// Top-left pixel of the cell showing square.
int cellLeft(int square, int orientation);
int cellTop(int square, int orientation);

// The square under a client pixel (may be off the board: column/row outside 0..7). Division truncates
// towards zero, so the strip just left of or above the board still maps to column or row 0.
Cell squareAt(int x, int y, int orientation);

inline bool onBoard(Cell cell) { return cell.column >= 0 && cell.column < 8 && cell.row >= 0 && cell.row < 8; }

}  // namespace corvo
