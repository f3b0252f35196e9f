#include "ui/board_geometry.h"

#include <gtest/gtest.h>

using namespace corvo;

// Clicks map with truncation from (64, 56), then through the orientation.
TEST(BoardGeometry, SquareAtTruncatesAndOrients) {
  struct Case {
    int x, y, orientation, column, row;
  };
  const Case cases[] = {
      {40, 40, 0, 0, 0},    {64, 86, 0, 0, 0},    {64, 88, 0, 0, 1},   {64 + 32 * 7 + 31, 56 + 32 * 7 + 31, 0, 7, 7},
      {70, 60, 2, 7, 7},    {70 + 64, 60, 1, 0, 2}, {70 + 64, 60, 3, 7, 5}, {64 + 32 * 8, 60, 0, 8, 0},
      {64 + 32 * 8, 60, 2, 8, 0}, {10, 60, 0, -1, 0},
  };
  for (const Case& c : cases) {
    Cell cell = squareAt(c.x, c.y, c.orientation);
    EXPECT_EQ(cell.column, c.column) << c.x << "," << c.y << " o" << c.orientation;
    EXPECT_EQ(cell.row, c.row) << c.x << "," << c.y << " o" << c.orientation;
  }
}

// Every orientation is its own inverse, and drawing and hit-testing agree on each square's cell.
TEST(BoardGeometry, OrientationsAreInvolutionsAndAgreeWithDrawing) {
  for (int o = 0; o < 4; ++o)
    for (int sq = 0; sq < 64; ++sq) {
      Cell c{sq % 8, sq / 8};
      Cell back = orientCell(orientCell(c, o), o);
      EXPECT_EQ(back.column * 8 + back.row, c.column * 8 + c.row);
      Cell hit = squareAt(cellLeft(sq, o) + 16, cellTop(sq, o) + 16, o);
      EXPECT_EQ(hit.column + 8 * hit.row, sq) << "o" << o;
    }
  // a1 top left in 0 and 1, bottom right in 2 and 3.
  EXPECT_EQ(cellLeft(0, 0), 64);
  EXPECT_EQ(cellTop(0, 1), 54);
  EXPECT_EQ(cellLeft(0, 2), 64 + 224);
  EXPECT_EQ(cellTop(0, 3), 54 + 224);
  EXPECT_EQ(cellLeft(63, 2), 64);  // h8 at the top left in orientation 2
}
