#include "ui/art/disc_art.h"

namespace corvo {

namespace art {
namespace {
constexpr double PI = 3.14159265358979323846;

const Colour WHITE_FACE = hex(0xF4F2EA);
const Colour WHITE_SIDE = hex(0xA9A79C);
const Colour BLACK_FACE = hex(0x1B1C1F);
const Colour BLACK_SIDE = hex(0x050506);

// Inside the region swept by a face ellipse (half widths a, b) moving from centre -d to +d along x.
bool inSwept(double x, double y, double a, double b, double d) {
  if (std::abs(y) > b) return false;
  double half = a * std::sqrt(std::max(0.0, 1 - (y * y) / (b * b)));
  return std::abs(x) <= d + half;
}

// Whether a point of the edge belongs to the white layer: the white face's centre sits at +d, the
// black one's at -d, and the point goes with the nearer end of the centres that reach it.
bool layerAt(double x, double y, double a, double b, double d, bool whiteFront) {
  if (d < 1e-3) return whiteFront;
  double half = a * std::sqrt(std::max(0.0, 1 - (y * y) / (b * b)));
  double lo = std::max(-d, x - half), hi = std::min(d, x + half);
  return lo + hi > 0;
}

// The face seen straight on, u and v in the unit disc; light comes from the top left.
Colour faceShade(bool white, double u, double v, double foreshortening) {
  double rho = std::sqrt(u * u + v * v);
  double light = -0.5 * u - 0.62 * v;  // -0.8 .. 0.8
  Colour c;
  if (white) {
    c = lit(WHITE_FACE, 0.93 + 0.06 * light - 0.05 * rho * rho);
  } else {
    Colour glow = hex(0x45464C);
    c = mix(BLACK_FACE, glow, clamp01(0.5 * (light + 0.2)) * 0.55);
  }
  // A low bevel towards the rim: darker on the far side, a catch light on the near one.
  double bevel = smooth(0.80, 0.97, rho);
  if (bevel > 0) {
    double side = light / std::max(rho, 1e-6);
    Colour edge = side > 0 ? (white ? hex(0xFFFFFF) : hex(0x5A5B61)) : (white ? hex(0xC9C7BC) : hex(0x08080A));
    c = mix(c, edge, bevel * (0.35 + 0.4 * std::abs(side)));
  }
  // A soft specular spot.
  double sx = u + 0.36, sy = v + 0.44;
  double spot = 1 - smooth(0.0, 0.5, std::sqrt(sx * sx * 1.3 + sy * sy));
  c = over(scaled(hex(0xFFFFFF), spot * (white ? 0.30 : 0.16)), c);
  return lit(c, 0.78 + 0.22 * foreshortening);
}
}  // namespace

Colour feltCell(double x, double y) {
  Colour base = hex(0x2C7A46);
  double n = 0.6 * noise(x * 0.85, y * 0.85, 11) + 0.4 * noise(x * 1.3, y * 1.3, 23);
  // A faint cushion: each cell a little lighter in its middle.
  double dx = (x - 16) / 16, dy = (y - 16) / 16;
  double cushion = 1.035 - 0.07 * (dx * dx + dy * dy) * 0.5;
  Colour c = lit(base, cushion * (1 + 0.045 * n));
  if (x < 1 || y < 1) return hex(0x16452A);
  if (x < 2 || y < 2) return lit(c, 1.12);
  return c;
}

Colour discOver(double x, double y, const Disc& disc, Colour background) {
  double theta = disc.turn * PI;
  double lift = std::sin(theta);
  double r = disc.radius * (1 + 0.07 * lift);
  double a = std::max(r * std::abs(std::cos(theta)), 0.01);
  double d = disc.thickness * 0.5 * std::sin(theta);
  bool whiteFront = std::cos(theta) >= 0;
  double px = x - disc.cx, py = y - disc.cy;
  // Far from the disc and its shadow nothing changes.
  double reach = r + disc.thickness + 8;
  if (px * px + py * py > reach * reach) return background;

  Colour out = background;
  // The drop shadow, farther and softer while the disc is in the air.
  if (disc.shadow > 0) {
    double ox = px - (1.2 + 1.5 * lift), oy = py - (2.2 + 2.5 * lift);
    double sa = a + d + 0.8, sb = r + 0.4;
    double dist = std::sqrt((ox * ox) / (sa * sa) + (oy * oy) / (sb * sb)) * r - r;
    double soft = 1.6 + 1.6 * lift;
    double alpha = disc.shadow * 0.55 * (1 - smooth(-soft, soft, dist)) * (1 - 0.35 * lift);
    out = over(scaled(hex(0x000000), alpha), out);
  }
  // The side below the face, then the rim between the two faces, then the front face.
  double sideY = py - disc.thickness;
  bool inSide = inSwept(px, sideY, a, r, d);
  bool inRim = inSwept(px, py, a, r, d);
  double fx = whiteFront ? px - d : px + d;
  double u = fx / a, v = py / r;
  bool inFace = u * u + v * v <= 1;
  if (inSide && !inRim) {
    double shade = 0.85 + 0.15 * clamp01(-px / r + 0.5);
    out = over(lit(layerAt(px, sideY, a, r, d, whiteFront) ? WHITE_SIDE : BLACK_SIDE, shade), out);
  }
  if (inRim && !inFace) {
    // The edge shows the white layer beside the white face and the black one beside the black face.
    out = over(layerAt(px, py, a, r, d, whiteFront) ? lit(WHITE_SIDE, 1.05) : lit(BLACK_SIDE, 2.2), out);
  }
  if (inFace) out = over(faceShade(whiteFront, u, v, std::abs(std::cos(theta))), out);
  if (disc.outline) {
    // A thin ring in the other colour keeps the cursor visible on felt and on the panel alike.
    double ring = std::sqrt(px * px + (py - disc.thickness * 0.5) * (py - disc.thickness * 0.5)) - (r + 0.9);
    double alpha = 1 - smooth(0.3, 1.1, std::abs(ring));
    if (alpha > 0 && !inFace && !inRim && !inSide) out = over(scaled(whiteFront ? hex(0x202020) : hex(0xF0F0F0), alpha * 0.9), out);
  }
  return out;
}

void paintSquare(RgbaImage& out, double scale, bool marked) {
  paint(out, scale, [marked](double x, double y) {
    Colour c = feltCell(x, y);
    if (!marked) return c;
    double dist = std::hypot(x - 16.5, y - 16.5);
    // A quiet dot, darker than the felt with a faint light rim, as a hint rather than a piece.
    double dot = 1 - smooth(4.0, 5.0, dist);
    double rim = (1 - smooth(0.0, 0.9, std::abs(dist - 5.0))) * 0.5;
    c = over(scaled(hex(0x0B2614), 0.42 * dot), c);
    return over(scaled(hex(0xCFE8D3), 0.22 * rim), c);
  });
}

void paintDiscCell(RgbaImage& out, double scale, int frame) {
  Disc disc{16.3, 15.2, 12.6, 1.7, frame / 7.0, 1, false};
  paint(out, scale, [&disc](double x, double y) { return discOver(x, y, disc, feltCell(x, y)); });
}

void paintDiscCursor(RgbaImage& out, double scale, bool white) {
  Disc disc{16, 15.2, 9.5, 1.4, white ? 0.0 : 1.0, 0.8, true};
  paint(out, scale, [&disc](double x, double y) { return discOver(x, y, disc, Colour{}); });
}

}  // namespace art

}  // namespace corvo
