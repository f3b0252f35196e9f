#include "ui/art/board_art.h"

#include <string>

#include "platform/stroke_font.h"
#include "ui/art/art_kit.h"
#include "ui/art/disc_art.h"

namespace corvo {

namespace art {
namespace {
// Board geometry in the picture's own coordinates: it is drawn at (22, 13) and the cells start at
// (64, 54) in the window, so the 8 × 8 cells cover 42..298 × 41..297 here.
constexpr double CELLS_LEFT = 42, CELLS_TOP = 41, CELLS_SIZE = 256;
constexpr double WELL_MARGIN = 6;

const Colour WINDOW_GREY = hex(0x444444);

Colour wood(double x, double y) {
  double t = y / 335;
  Colour c = mix(hex(0x62402A), hex(0x3E2717), t);
  // Long, quiet grain along the boards.
  double grain = std::sin((y * 0.55 + 9 * noise(x * 0.015, y * 0.09, 5)) * 1.7);
  double fibre = noise(x * 0.3, y * 0.9, 9);
  return lit(c, 1 + 0.045 * grain + 0.035 * fibre);
}

Colour boardAt(double x, double y) {
  const double cx = 170, cy = 167.5, hw = 167, hh = 164.5;
  double frame = roundedBox(x, y, cx, cy, hw, hh, 13);
  // The frame casts a soft shadow on the window behind it.
  Colour out = WINDOW_GREY;
  double shadow = roundedBox(x, y - 2.5, cx, cy, hw, hh, 13);
  out = over(scaled(hex(0x000000), 0.45 * (1 - smooth(-2.5, 3.0, shadow))), out);
  if (frame > 0.5) return out;

  // The well holding the felt, with the frame's shadow falling into it.
  double wcx = CELLS_LEFT + CELLS_SIZE / 2, wcy = CELLS_TOP + CELLS_SIZE / 2;
  double whalf = CELLS_SIZE / 2 + WELL_MARGIN;
  double well = roundedBox(x, y, wcx, wcy, whalf, whalf, 4);
  if (well <= 0) {
    Colour felt = feltCell(std::fmod(x - CELLS_LEFT + 320, 32.0), std::fmod(y - CELLS_TOP + 320, 32.0));
    // Away from the cells the felt is plain; the cells' grid closes on the right and at the bottom.
    bool insideCells = x >= CELLS_LEFT && y >= CELLS_TOP && x < CELLS_LEFT + CELLS_SIZE + 1 && y < CELLS_TOP + CELLS_SIZE + 1;
    if (!insideCells) felt = feltCell(8 + std::fmod(x + 320, 16.0), 8 + std::fmod(y + 320, 16.0));
    if (insideCells && (x >= CELLS_LEFT + CELLS_SIZE || y >= CELLS_TOP + CELLS_SIZE)) felt = hex(0x16452A);
    double inner = -well;
    double fromTopLeft = std::min(x - (wcx - whalf), y - (wcy - whalf));
    double darken = 0.35 * (1 - smooth(0.0, 5.0, std::min(inner, fromTopLeft)));
    return over(scaled(hex(0x000000), darken), felt);
  }
  Colour c = wood(x, y);
  // The outer bevel: light along the top and left, shade along the bottom and right.
  double edge = -frame;
  if (edge < 4) {
    double k = 1 - edge / 4;
    double nx = (x - cx) / hw, ny = (y - cy) / hh;
    double facing = -0.55 * nx - 0.85 * ny;
    c = lit(c, 1 + 0.35 * k * facing);
  }
  // A brass inlay around the well and the well's dark lip.
  double inlay = std::abs(well - 3.2);
  c = over(scaled(hex(0xD3B26A), 0.75 * (1 - smooth(0.35, 1.0, inlay))), c);
  if (well < 1.2) c = over(scaled(hex(0x000000), 0.7), c);
  if (frame > -0.5) c = scaled(c, clamp01(0.5 - frame));
  return over(c, out);
}

// The label of screen column (top) or screen row (left) i: the board turned or mirrored shows rows
// along the top and columns down the side, or either one reversed.
char labelFor(int orientation, bool top, int i) {
  bool reversed = orientation >= 2;
  bool columns = top == (orientation == 0 || orientation == 2);
  int k = reversed ? 7 - i : i;
  return static_cast<char>(columns ? 'a' + k : '1' + k);
}

void drawLabels(RgbaImage& out, double scale, int orientation) {
  const double size = 12.5;
  const double unit = size / 14;
  const Rgba shadow = 0x90000000u;
  const Rgba cream = rgb(0xEE, 0xDD, 0xB5);
  auto label = [&](double x, double y, char c) {
    char text[2] = {c, 0};
    // Glyph cells are 8 units wide; lower-case letters sit in 4.5..11, digits in 1..11.
    double left = x - 4 * unit;
    double topEdge = y - (c >= 'a' ? 7.75 : 6) * unit;
    drawStrokeText(out, scale, left + 0.8, topEdge + 0.9, size, text, shadow);
    drawStrokeText(out, scale, left, topEdge, size, text, cream);
  };
  for (int i = 0; i < 8; ++i) {
    label(CELLS_LEFT + 16 + 32 * i, 20, labelFor(orientation, true, i));
    label(20.5, CELLS_TOP + 16 + 32 * i, labelFor(orientation, false, i));
  }
}

Colour panelCard(Colour c, double x, double y, double top, double bottom) {
  double box = roundedBox(x, y, 115.5, (top + bottom) / 2, 106.5, (bottom - top) / 2, 8);
  double fill = 1 - smooth(-0.6, 0.6, box);
  c = over(scaled(hex(0xFFFFFF), 0.055 * fill), c);
  // A hairline, catching the light above and falling into shade below.
  double line = 1 - smooth(0.0, 0.9, std::abs(box + 0.5));
  double t = clamp01((y - top) / (bottom - top));
  c = over(scaled(hex(0xFFFFFF), line * 0.11 * (1 - t)), c);
  return over(scaled(hex(0x000000), line * 0.28 * t), c);
}

Colour inset(Colour c, double x, double y, double left, double top, double right, double bottom, double radius,
             double depth) {
  double box = roundedBox(x, y, (left + right) / 2, (top + bottom) / 2, (right - left) / 2, (bottom - top) / 2, radius);
  double fill = 1 - smooth(-0.6, 0.6, box);
  c = over(scaled(hex(0x000000), depth * fill), c);
  double line = 1 - smooth(0.0, 0.9, std::abs(box + 0.5));
  double t = clamp01((y - top) / (bottom - top));
  c = over(scaled(hex(0x000000), line * 0.3 * (1 - t)), c);
  return over(scaled(hex(0xFFFFFF), line * 0.08 * t), c);
}

Colour skinAt(double x, double y) {
  Colour c = mix(hex(0x26362D), hex(0x161F1A), y / 462);
  c = lit(c, 1 + 0.03 * noise(x * 0.6, y * 0.6, 31));
  // A felt-green accent along the top edge ties the panel to the board.
  if (y < 4) c = mix(hex(0x2C7A46), c, smooth(2.5, 4.0, y));
  // The two player cards, the status well, the move counter and the button tray.
  c = panelCard(c, x, y, 25, 98);
  c = panelCard(c, x, y, 119, 192);
  for (double line : {62.0, 156.0}) {
    if (x > 20 && x < 211) c = over(scaled(hex(0xFFFFFF), 0.08 * (1 - smooth(0.0, 0.8, std::abs(y - line)))), c);
  }
  c = inset(c, x, y, 16, 229, 214, 359, 6, 0.28);
  c = inset(c, x, y, 58, 380, 173, 404, 11, 0.22);
  c = inset(c, x, y, 9, 408, 222, 443, 8, 0.16);
  // Which card is whose: a disc beside each name.
  Disc black{26, 42.5, 8.5, 1.3, 1.0, 0.8, false};
  Disc white{26, 136.5, 8.5, 1.3, 0.0, 0.8, false};
  c = discOver(x, y, black, c);
  c = discOver(x, y, white, c);
  return c;
}

Colour iconAt(double x, double y) {
  double tile = roundedBox(x, y, 32, 32, 30, 30, 12);
  Colour out;
  double shadow = roundedBox(x, y - 1.2, 32, 32, 30, 30, 12);
  out = over(scaled(hex(0x000000), 0.35 * (1 - smooth(-1.0, 1.5, shadow))), out);
  if (tile > 0.6) return out;
  Colour felt = lit(mix(hex(0x3A9A5A), hex(0x1E5C34), y / 64), 1 + 0.04 * noise(x * 0.7, y * 0.7, 3));
  if (std::abs(x - 32) < 0.7 || std::abs(y - 32) < 0.7) felt = hex(0x17462A);
  double rim = -tile;
  if (rim < 2) felt = lit(felt, 1 + 0.25 * (1 - rim / 2) * (y < 32 ? 1 : -1));
  Colour c = scaled(felt, 1 - smooth(-0.6, 0.6, tile));
  const double R = 11.5;
  Disc discs[4] = {{18, 17, R, 1.6, 0.0, 0.9, false},
                   {46, 17, R, 1.6, 1.0, 0.9, false},
                   {18, 45, R, 1.6, 1.0, 0.9, false},
                   {46, 45, R, 1.6, 0.0, 0.9, false}};
  for (const Disc& d : discs) c = discOver(x, y, d, c);
  return over(c, out);
}
}  // namespace

void paintBoard(RgbaImage& out, double scale, int orientation) {
  paint(out, scale, boardAt);
  drawLabels(out, scale, orientation);
}

void paintSkin(RgbaImage& out, double scale) { paint(out, scale, skinAt); }

void paintIcon(RgbaImage& out, double scale) { paint(out, scale, iconAt); }

}  // namespace art

}  // namespace corvo
