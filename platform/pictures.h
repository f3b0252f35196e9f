#pragma once
// The program's pictures by name: the platform keeps their renders at each device scale and every
// backend draws them, but what they show is the program's. It sets a painter at start-up, before its
// first window opens; until then no picture is known. Both backends use the same rasters, so the
// headless backend knows every size and pixel.
#include "platform/raster.h"

namespace corvo {

struct PictureInfo {
  const char* name;
  int width, height;  // logical pixels
  int hotX, hotY;     // cursors only: the hot spot
};

// The table of the pictures and what draws them: paint fills a raster already sized for the scale.
struct PicturePainter {
  const PictureInfo* pictures;
  int count;
  void (*paint)(const char* name, double scale, RgbaImage& out);
};

// nullptr leaves no picture known. The renders kept so far are forgotten. The painter must outlive
// its use.
void setPicturePainter(const PicturePainter* painter);

// The table of every picture; count returned through count.
const PictureInfo* pictureTable(int* count);
// nullptr for an unknown name.
const PictureInfo* findPicture(const char* name);

// Renders the picture at scale (device pixels per logical pixel; the raster is
// round(width × scale) × round(height × scale)). False for an unknown name.
bool renderPicture(const char* name, double scale, RgbaImage& out);

// Rendered once per scale and kept; thread-safe. nullptr for an unknown name.
const RgbaImage* cachedPicture(const char* name, double scale);

}  // namespace corvo
