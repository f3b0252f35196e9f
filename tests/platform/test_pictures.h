#pragma once
// Flat stand-ins for the program's pictures: the platform draws whatever its painter gives it, so its
// tests bring their own (white and black cells, a green square, a frame, a cursor and an icon).
#include <string>

#include "platform/pictures.h"

using namespace corvo;

namespace platform_test {
inline void paintFlat(const char* name, double, RgbaImage& out) {
  const std::string n = name;
  const Rgba colour = n == "whiteb" ? rgb(255, 255, 255) : n == "blackb" ? rgb(0, 0, 0) : rgb(0, 128, 0);
  for (Rgba& p : out.pixels) p = colour;
}
inline const PictureInfo FLAT_PICTURES[] = {
    {"boardb", 340, 335, 0, 0}, {"squareb", 32, 32, 0, 0},    {"whiteb", 32, 32, 0, 0},
    {"blackb", 32, 32, 0, 0},   {"bcursor", 32, 32, 16, 16}, {"CorvoIcon", 64, 64, 0, 0},
};
inline const PicturePainter FLAT_PAINTER{FLAT_PICTURES, sizeof FLAT_PICTURES / sizeof FLAT_PICTURES[0], paintFlat};
inline void useFlatPictures() { setPicturePainter(&FLAT_PAINTER); }
}  // namespace platform_test
