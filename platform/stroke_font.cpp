/*
 * Draws text from line strokes: glyphFor describes a character as polylines in a cell 8 units wide
 * and 14 high, and drawStrokeText paints each pixel by its distance to the nearest segment, so one
 * description serves every size. Positions and sizes arrive in logical pixels and become device
 * pixels through scale. The pen advances by the same width for each character, and nothing is kept
 * between calls.
 */
#include "platform/stroke_font.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace corvo {

namespace {
// Glyph units: cap top 1, x-height 4.5, baseline 11, descender 14; a cell is 14 units high.
constexpr double CELL_UNITS = 14;
constexpr double ADVANCE = 8;
// Half the pen's width in glyph units: a stroke is 1.48 units thick, about 3 device pixels when a
// unit is 2.
constexpr double HALF_STROKE = 0.74;

struct Point {
  double x, y;
};
using Stroke = std::vector<Point>;
using Glyph = std::vector<Stroke>;

// Angles in degrees with y pointing down: 0 right, 90 bottom, 270 top.
Stroke arc(double cx, double cy, double rx, double ry, double from, double to) {
  Stroke s;
  // One step per 12 degrees, but at least six: a full circle gets 30 segments, a 60 degree sweep 6
  // instead of 5. When to is below from, the points run backwards.
  int steps = std::max(6, static_cast<int>(std::abs(to - from) / 12));
  for (int i = 0; i <= steps; ++i) {
    double a = (from + (to - from) * i / steps) * 3.14159265358979 / 180;
    s.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  return s;
}

Stroke line(std::initializer_list<Point> points) { return Stroke(points); }

Glyph glyphFor(char c) {
  switch (c) {
    case '0': return {arc(4, 6, 3, 5, 0, 360)};
    case '1': return {line({{2.2, 3}, {4.4, 1}, {4.4, 11}})};
    case '2': {
      Stroke s = arc(4, 3.7, 2.7, 2.7, 200, 385);
      s.push_back({1.3, 11});
      s.push_back({6.9, 11});
      return {s};
    }
    // Angles may pass 360 to sweep through the right side: 200 to 450 goes over the top and ends
    // at the bottom, (4, 5.9), close to where the lower bowl starts, (4, 5.8).
    case '3': return {arc(4, 3.5, 2.4, 2.4, 200, 450), arc(4, 8.4, 2.7, 2.6, 270, 520)};
    case '4': return {line({{5.2, 11}, {5.2, 1}, {0.9, 8}, {7.2, 8}})};
    case '5': {
      Stroke s = line({{6.4, 1}, {2.2, 1}, {1.8, 5.4}});
      Stroke bowl = arc(4, 7.9, 2.8, 3.0, 235, 520);
      s.insert(s.end(), bowl.begin(), bowl.end());
      return {s};
    }
    case '6': return {arc(4, 8.2, 2.8, 2.8, 0, 360), arc(5.6, 8.2, 4.4, 7.2, 180, 292)};
    case '7': return {line({{1, 1}, {7, 1}, {3.2, 11}})};
    case '8': return {arc(4, 3.4, 2.3, 2.4, 0, 360), arc(4, 8.3, 2.75, 2.7, 0, 360)};
    case '9': return {arc(4, 3.8, 2.8, 2.8, 0, 360), arc(2.4, 3.8, 4.4, 7.2, 0, 112)};
    case 'a': return {arc(3.9, 7.8, 2.6, 3.1, 0, 360), line({{6.5, 4.6}, {6.5, 11}})};
    case 'b': return {line({{1.5, 1}, {1.5, 11}}), arc(4.1, 7.8, 2.6, 3.1, 0, 360)};
    case 'c': return {arc(4.4, 7.75, 2.9, 3.2, 320, 40)};
    case 'd': return {line({{6.5, 1}, {6.5, 11}}), arc(3.9, 7.8, 2.6, 3.1, 0, 360)};
    case 'e': {
      Stroke s = line({{1.4, 7.6}, {7.1, 7.6}});
      Stroke bowl = arc(4.25, 7.75, 2.85, 3.2, 360, 40);
      s.insert(s.end(), bowl.begin(), bowl.end());
      return {s};
    }
    case 'f': {
      Stroke s = arc(5.6, 3.4, 2, 2.3, 330, 180);
      s.push_back({3.6, 11});
      return {s, line({{1.6, 5}, {6, 5}})};
    }
    case 'g': {
      Stroke stem = line({{6.5, 4.6}, {6.5, 11.4}});
      Stroke tail = arc(4, 11.4, 2.5, 2.2, 0, 160);
      stem.insert(stem.end(), tail.begin(), tail.end());
      return {arc(3.9, 7.6, 2.6, 2.9, 0, 360), stem};
    }
    case 'h': {
      Stroke s = arc(4, 7.2, 2.5, 2.6, 180, 360);
      s.push_back({6.5, 11});
      return {line({{1.5, 1}, {1.5, 11}}), s};
    }
    case 'n': {
      Stroke s = arc(4, 7.2, 2.5, 2.6, 180, 360);
      s.push_back({6.5, 11});
      return {line({{1.5, 4.6}, {1.5, 11}}), s};
    }
    case 'A': return {line({{0.8, 11}, {4, 1}, {7.2, 11}}), line({{2, 7.5}, {6, 7.5}})};
    case ' ': return {};
    default: return {line({{1, 1}, {7, 1}, {7, 11}, {1, 11}, {1, 1}})};
  }
}

// Projects p onto the line through a and b and clamps to the segment, which gives strokes round
// ends. When a equals b the division by zero is avoided and the result is the distance to that
// point.
double segmentDistance(Point p, Point a, Point b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  double ex = p.x - (a.x + t * dx), ey = p.y - (a.y + t * dy);
  return std::sqrt(ex * ex + ey * ey);
}
}  // namespace

void drawStrokeText(RgbaImage& image, double scale, double x, double y, double size, const char* text, Rgba colour) {
  if (!text) return;
  double unit = size / CELL_UNITS * scale;  // device pixels per glyph unit
  double penX = x * scale;
  double top = y * scale;
  for (const char* c = text; *c; ++c, penX += ADVANCE * unit) {
    Glyph glyph = glyphFor(*c);
    if (glyph.empty()) continue;
    int x0 = static_cast<int>(std::floor(penX)), x1 = static_cast<int>(std::ceil(penX + ADVANCE * unit));
    int y0 = static_cast<int>(std::floor(top)), y1 = static_cast<int>(std::ceil(top + CELL_UNITS * unit));
    for (int py = y0; py < y1; ++py) {
      for (int px = x0; px < x1; ++px) {
        // Distance from the pixel centre to the nearest stroke, in glyph units.
        Point p{(px + 0.5 - penX) / unit, (py + 0.5 - top) / unit};
        // The nearest of all strokes decides and the pixel is blended once; blending stroke by
        // stroke would put the colour on twice where two cross.
        double best = 1e9;
        for (const Stroke& s : glyph) {
          for (std::size_t i = 0; i + 1 < s.size(); ++i) best = std::min(best, segmentDistance(p, s[i], s[i + 1]));
          if (s.size() == 1) best = std::min(best, segmentDistance(p, s[0], s[0]));
        }
        // The edge fades over one device pixel: with unit 1, a distance of 0.24 or less gives 1,
        // 0.74 gives 0.5, and 1.24 or more gives 0.
        double coverage = std::clamp((HALF_STROKE - best) * unit + 0.5, 0.0, 1.0);
        if (coverage > 0) blendPixel(image, px, py, colour, coverage);
      }
    }
  }
}

}  // namespace corvo
