#pragma once
// The large pictures: the board's frame with its coordinates, the side panel's skin and the icon.
#include "platform/raster.h"

namespace art {
void paintBoard(RgbaImage& out, double scale);
void paintSkin(RgbaImage& out, double scale);
void paintIcon(RgbaImage& out, double scale);
}  // namespace art
