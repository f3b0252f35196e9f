/*
 * Turns a picture name into the drawing call that paints it, by comparing it with the known names
 * in turn. A digit at the end of a name is passed on as a number, and a name that matches nothing
 * leaves the raster as it came.
 */
#include "platform/picture_art.h"

#include <cstring>
#include <string>

#include "platform/board_art.h"
#include "platform/disc_art.h"

void paintPicture(const char* name, double scale, RgbaImage& out) {
  std::string n = name;
  if (n == "squareb") return art::paintSquare(out, scale, false);
  if (n == "msquareb") return art::paintSquare(out, scale, true);
  if (n == "whiteb") return art::paintDiscCell(out, scale, 0);
  if (n == "blackb") return art::paintDiscCell(out, scale, 7);
  // Only flip1 to flip6 pass; flip3 paints step 3, between 0 for whiteb and 7 for blackb.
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
