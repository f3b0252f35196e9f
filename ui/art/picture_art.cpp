/*
 * Registers a table of picture names together with one function that paints them. After
 * usePictureArt has run, a request by name ends in paintPicture, which picks the painter and turns
 * a trailing digit into a flip frame or a board orientation. The table and the name tests have to
 * agree, because a name that matches no test leaves the raster as it was.
 */
#include "ui/art/picture_art.h"

#include <cstring>
#include <string>

#include "platform/pictures.h"
#include "ui/art/board_art.h"
#include "ui/art/disc_art.h"

namespace corvo {

namespace {
const PictureInfo PICTURES[] = {
    {"boardb", 340, 335, 0, 0},  {"boardb1", 340, 335, 0, 0}, {"boardb2", 340, 335, 0, 0},
    {"boardb3", 340, 335, 0, 0}, {"squareb", 32, 32, 0, 0},   {"msquareb", 32, 32, 0, 0},
    {"whiteb", 32, 32, 0, 0},    {"blackb", 32, 32, 0, 0},    {"flip1", 32, 32, 0, 0},
    {"flip2", 32, 32, 0, 0},     {"flip3", 32, 32, 0, 0},     {"flip4", 32, 32, 0, 0},
    {"flip5", 32, 32, 0, 0},     {"flip6", 32, 32, 0, 0},     {"skin", 233, 462, 0, 0},
    {"CorvoIcon", 64, 64, 0, 0}, {"wcursor", 32, 32, 16, 16}, {"bcursor", 32, 32, 16, 16},
};
const PicturePainter ART{PICTURES, sizeof PICTURES / sizeof PICTURES[0], paintPicture};
}  // namespace

// ART has static storage, so the pointer handed over stays valid after this returns.
void usePictureArt() { setPicturePainter(&ART); }

void paintPicture(const char* name, double scale, RgbaImage& out) {
  std::string n = name;
  if (n == "squareb") return art::paintSquare(out, scale, false);
  if (n == "msquareb") return art::paintSquare(out, scale, true);
  if (n == "whiteb") return art::paintDiscCell(out, scale, 0);
  if (n == "blackb") return art::paintDiscCell(out, scale, 7);
  // The length is tested first, so n[4] exists; "flip3" gives frame 3, and "flip7" falls through.
  if (n.size() == 5 && n.compare(0, 4, "flip") == 0 && n[4] >= '1' && n[4] <= '6') {
    return art::paintDiscCell(out, scale, n[4] - '0');
  }
  if (n == "wcursor") return art::paintDiscCursor(out, scale, true);
  if (n == "bcursor") return art::paintDiscCursor(out, scale, false);
  if (n == "boardb") return art::paintBoard(out, scale, 0);
  if (n.size() == 7 && n.compare(0, 6, "boardb") == 0 && n[6] >= '1' && n[6] <= '3') {
    return art::paintBoard(out, scale, n[6] - '0');
  }
  if (n == "skin") return art::paintSkin(out, scale);
  if (n == "CorvoIcon") return art::paintIcon(out, scale);
}

}  // namespace corvo
