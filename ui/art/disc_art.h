#pragma once
// The pieces: felt cells, the move mark, discs at any angle of their turn, and the disc cursors.
#include "ui/art/art_kit.h"

namespace corvo {

namespace art {

// One board cell of felt with its grid line on the top and left edges (logical 0..32).
Colour feltCell(double x, double y);

struct Disc {
  double cx, cy;      // centre of the upper face when lying flat
  double radius;
  double thickness;   // height of the side seen below the face
  double turn;        // 0 white face up … 1 black face up
  double shadow;      // strength of the drop shadow, 0..1
  bool outline;       // a thin contrasting ring (cursors)
};

// The disc (and its shadow) over the background colour.
Colour discOver(double x, double y, const Disc& disc, Colour background);

void paintSquare(RgbaImage& out, double scale, bool marked);
// frame 0 is the white disc, 7 the black one, 1..6 the turning frames "flip1".."flip6".
void paintDiscCell(RgbaImage& out, double scale, int frame);
void paintDiscCursor(RgbaImage& out, double scale, bool white);

}  // namespace art

}  // namespace corvo
