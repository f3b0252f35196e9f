/*
 * Converts between squares 0..63, numbered row by row, and window pixels under four orientations.
 */
#include "ui/board_geometry.h"

namespace corvo {

Cell orientCell(Cell cell, int orientation) {
  switch (orientation & 3) {
    case 1:
      return {cell.row, cell.column};
    case 2:
      return {7 - cell.column, 7 - cell.row};
    case 3:
      return {7 - cell.row, 7 - cell.column};
    default:
      return cell;
  }
}

// Square 10 is column 2, row 1; orientation 1 swaps them, so its left edge is 64 + 32 = 96.
int cellLeft(int square, int orientation) {
  return BOARD_LEFT + CELL_PIXELS * orientCell({square % 8, square / 8}, orientation).column;
}

int cellTop(int square, int orientation) {
  return BOARD_TOP + CELL_PIXELS * orientCell({square % 8, square / 8}, orientation).row;
}

Cell squareAt(int x, int y, int orientation) {
  // Pixel (100, 60) gives screen cell (1, 0), which orientation 2 turns into (6, 7).
  Cell screen{(x - BOARD_LEFT) / CELL_PIXELS, (y - CLICK_TOP) / CELL_PIXELS};
  if (!onBoard(screen)) return screen;  // off the board stays off, whatever the orientation
  return orientCell(screen, orientation);
}

}  // namespace corvo
