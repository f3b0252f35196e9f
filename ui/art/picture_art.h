#pragma once
// The program's pictures, drawn in code: the board frame, the squares, the discs and the flip frames,
// the side panel's skin, the icon and the two disc cursors, under the names the window code draws.
#include "platform/raster.h"

namespace corvo {

// Makes them the platform's pictures (every backend draws them); called at start-up, before the first
// window opens.
void usePictureArt();

// The drawing behind a picture name, into a raster already sized for the scale.
void paintPicture(const char* name, double scale, RgbaImage& out);

}  // namespace corvo
