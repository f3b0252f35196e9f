#pragma once
// Small tools for the pictures drawn in code: colours with alpha in floating point, compositing,
// shapes as signed distances, a repeatable noise for textures, and a supersampling painter that turns
// a colour function of logical coordinates into anti-aliased device pixels.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/raster.h"

namespace corvo {

namespace art {

// Premultiplied colour, each part 0..1.
struct Colour {
  double r = 0, g = 0, b = 0, a = 0;
};

inline Colour solid(int r, int g, int b, double a = 1) { return {r / 255.0 * a, g / 255.0 * a, b / 255.0 * a, a}; }
inline Colour hex(std::uint32_t rgbValue, double a = 1) {
  return solid(static_cast<int>((rgbValue >> 16) & 255), static_cast<int>((rgbValue >> 8) & 255),
               static_cast<int>(rgbValue & 255), a);
}
// Source over destination.
inline Colour over(Colour top, Colour bottom) {
  double k = 1 - top.a;
  return {top.r + bottom.r * k, top.g + bottom.g * k, top.b + bottom.b * k, top.a + bottom.a * k};
}
inline Colour scaled(Colour c, double alpha) { return {c.r * alpha, c.g * alpha, c.b * alpha, c.a * alpha}; }
inline Colour mix(Colour a, Colour b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Brightens (k > 1) or darkens (k < 1) keeping alpha.
inline Colour lit(Colour c, double k) {
  return {std::min(c.r * k, c.a), std::min(c.g * k, c.a), std::min(c.b * k, c.a), c.a};
}

inline double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
inline double smooth(double edge0, double edge1, double v) {
  double t = clamp01((v - edge0) / (edge1 - edge0));
  return t * t * (3 - 2 * t);
}

// Signed distance to a rounded rectangle given by its centre, half sizes and corner radius.
inline double roundedBox(double x, double y, double cx, double cy, double hw, double hh, double radius) {
  double qx = std::abs(x - cx) - (hw - radius), qy = std::abs(y - cy) - (hh - radius);
  double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

// Repeatable value noise in -1..1 on an integer lattice, smoothly interpolated.
inline double lattice(int x, int y, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFF) / 32767.5 - 1;
}
inline double noise(double x, double y, std::uint32_t seed) {
  int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  double fx = x - ix, fy = y - iy;
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  double top = lattice(ix, iy, seed) + (lattice(ix + 1, iy, seed) - lattice(ix, iy, seed)) * fx;
  double bottom = lattice(ix, iy + 1, seed) + (lattice(ix + 1, iy + 1, seed) - lattice(ix, iy + 1, seed)) * fx;
  return top + (bottom - top) * fy;
}

inline Rgba toRgba(Colour c) {
  double a = clamp01(c.a);
  auto channel = [a](double premultiplied) {
    return a > 0 ? static_cast<Rgba>(std::lround(clamp01(premultiplied / a) * 255)) : 0u;
  };
  return (static_cast<Rgba>(std::lround(a * 255)) << 24) | (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
}

inline double spread(const Colour& a, const Colour& b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

// Paints every device pixel of out from shade(x, y), a colour function of logical coordinates (device
// coordinates divided by scale). Shade is taken at the pixel corners, which neighbours share; where the
// four corners agree the pixel is their average, elsewhere (edges, lines) it is the mean of a grid of
// samples inside the pixel. Smooth areas so cost about one sample a pixel.
template <typename Shade>
void paintRows(RgbaImage& out, double scale, const Shade& shade, int firstRow, int endRow) {
  const int samples = scale >= 2 ? 3 : 4;
  const double agree = 6.0 / 255;  // textures vary less than this between corners, edges more
  std::vector<Colour> upper(static_cast<std::size_t>(out.width) + 1), lower(upper.size());
  for (int px = 0; px <= out.width; ++px) upper[px] = shade(px / scale, firstRow / scale);
  for (int py = firstRow; py < endRow; ++py) {
    for (int px = 0; px <= out.width; ++px) lower[px] = shade(px / scale, (py + 1) / scale);
    for (int px = 0; px < out.width; ++px) {
      const Colour& a = upper[px];
      const Colour& b = upper[px + 1];
      const Colour& c = lower[px];
      const Colour& d = lower[px + 1];
      Colour sum;
      double n;
      if (spread(a, b) < agree && spread(a, c) < agree && spread(a, d) < agree) {
        sum = {a.r + b.r + c.r + d.r, a.g + b.g + c.g + d.g, a.b + b.b + c.b + d.b, a.a + b.a + c.a + d.a};
        n = 4;
      } else {
        for (int sy = 0; sy < samples; ++sy) {
          for (int sx = 0; sx < samples; ++sx) {
            Colour e = shade((px + (sx + 0.5) / samples) / scale, (py + (sy + 0.5) / samples) / scale);
            sum.r += e.r;
            sum.g += e.g;
            sum.b += e.b;
            sum.a += e.a;
          }
        }
        n = samples * samples;
      }
      out.at(px, py) = toRgba({sum.r / n, sum.g / n, sum.b / n, sum.a / n});
    }
    std::swap(upper, lower);
  }
}

// Large pictures are painted in bands on a few threads; shade must only read shared state.
template <typename Shade>
void paint(RgbaImage& out, double scale, Shade shade) {
  int bands = out.width * out.height >= 60000 ? 4 : 1;
  if (bands == 1) {
    paintRows(out, scale, shade, 0, out.height);
    return;
  }
  std::vector<std::thread> workers;
  int step = (out.height + bands - 1) / bands;
  for (int first = step; first < out.height; first += step) {
    int end = std::min(first + step, out.height);
    try {
      workers.emplace_back([&out, scale, &shade, first, end] { paintRows(out, scale, shade, first, end); });
    } catch (const std::system_error&) {
      paintRows(out, scale, shade, first, end);
    }
  }
  paintRows(out, scale, shade, 0, std::min(step, out.height));
  for (std::thread& worker : workers) worker.join();
}

}  // namespace art

}  // namespace corvo
