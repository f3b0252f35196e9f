#pragma once
// A small anti-aliased stroke font for the pictures' coordinates (a-h, 1-8) and for text that the
// headless backend draws; letters it does not know are drawn as boxes.
#include "platform/raster.h"

namespace corvo {

// Draws text with its cell top left at logical (x, y), cell height `size` logical pixels.
void drawStrokeText(RgbaImage& image, double scale, double x, double y, double size, const char* text, Rgba colour);

}  // namespace corvo
