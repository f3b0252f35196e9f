#pragma once
// The program's pictures, drawn in code at any device scale: the board frame, the squares, the discs
// and the flip frames, the side panel's skin, the icon and the two disc cursors. Both backends use the
// same rasters, so the headless backend knows every size and pixel.
#include "platform/raster.h"

struct PictureInfo {
  const char* name;
  int width, height;  // logical pixels
  int hotX, hotY;     // cursors only: the hot spot
};

// nullptr for an unknown name.
const PictureInfo* findPicture(const char* name);

// Renders the picture at scale (device pixels per logical pixel; the raster is
// round(width × scale) × round(height × scale)). False for an unknown name.
bool renderPicture(const char* name, double scale, RgbaImage& out);

// Rendered once per scale and kept; thread-safe. nullptr for an unknown name.
const RgbaImage* cachedPicture(const char* name, double scale);
