#include "platform/picture_art.h"

#include <cstring>

void paintPicture(const char* name, double, RgbaImage& out) {
  Rgba fill = rgb(0x1E, 0x6B, 0x3A);
  if (std::strcmp(name, "whiteb") == 0) fill = rgb(240, 240, 240);
  if (std::strcmp(name, "blackb") == 0) fill = rgb(20, 20, 20);
  if (std::strcmp(name, "skin") == 0) fill = rgb(0x2A, 0x2F, 0x36);
  fillRaster(out, 0, 0, out.width, out.height, fill);
}
