#pragma once
// The large pictures: the board's frame with its coordinates, the side panel's skin and the icon.
#include "platform/raster.h"

namespace corvo {

namespace art {
// orientation 0-3 as the board view turns the board: the letters and digits follow it.
void paintBoard(RgbaImage& out, double scale, int orientation);
void paintSkin(RgbaImage& out, double scale);
void paintIcon(RgbaImage& out, double scale);
}  // namespace art

}  // namespace corvo
