#pragma once
// A plain RGBA raster: the retained images of windows and the generated pictures. Pixels are
// 0xAARRGGBB words (non-premultiplied), rows top to bottom.
#include <cstdint>
#include <vector>

namespace corvo {

using Rgba = std::uint32_t;

constexpr Rgba rgb(int r, int g, int b) {
  return 0xFF000000u | (static_cast<Rgba>(r & 255) << 16) | (static_cast<Rgba>(g & 255) << 8) |
         static_cast<Rgba>(b & 255);
}
constexpr int redOf(Rgba c) { return static_cast<int>((c >> 16) & 255); }
constexpr int greenOf(Rgba c) { return static_cast<int>((c >> 8) & 255); }
constexpr int blueOf(Rgba c) { return static_cast<int>(c & 255); }
constexpr int alphaOf(Rgba c) { return static_cast<int>(c >> 24); }

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<Rgba> pixels;

  void resize(int w, int h, Rgba fill = 0);
  Rgba at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  Rgba& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Clipped to the image; right and bottom are exclusive.
void fillRaster(RgbaImage& image, int left, int top, int right, int bottom, Rgba colour);
// Copies source at (x, y), clipped; alpha is copied, not blended.
void copyRaster(RgbaImage& target, const RgbaImage& source, int x, int y);
// Blends colour with the given coverage (0..1) onto one pixel, clipped.
void blendPixel(RgbaImage& image, int x, int y, Rgba colour, double coverage);

// Writes an 8-bit RGBA PNG (stored deflate blocks); false when the file cannot be written.
bool writePng(const RgbaImage& image, const char* path);

}  // namespace corvo
