/*
 * Keeps pictures as rows of 0xAARRGGBB words and draws on them with clipping, then exports them as
 * PNG without a compression library. The drawing functions clip the rectangle or pixel before they
 * index, because RgbaImage::at checks no bounds. writePng unpacks the words into R, G, B, A bytes,
 * wraps them in a zlib stream of stored blocks and hands that to chunk, which adds the length and
 * checksum a PNG reader expects.
 */
#include "platform/raster.h"

#include <algorithm>
#include <cstdio>

namespace corvo {

// Discards the old pixels: assign sets the whole raster to fill, even when the size stays the
// same. A negative side counts as 0 and leaves an empty image.
void RgbaImage::resize(int w, int h, Rgba fill) {
  width = w > 0 ? w : 0;
  height = h > 0 ? h : 0;
  pixels.assign(static_cast<std::size_t>(width) * height, fill);
}

void fillRaster(RgbaImage& image, int left, int top, int right, int bottom, Rgba colour) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, image.width);
  bottom = std::min(bottom, image.height);
  // A reversed range would send std::fill past the row. Rows need no such test, as the loop does
  // not run when bottom is at or above top.
  if (right <= left) return;
  for (int y = top; y < bottom; ++y) {
    Rgba* row = &image.pixels[static_cast<std::size_t>(y) * image.width];
    std::fill(row + left, row + right, colour);
  }
}

void copyRaster(RgbaImage& target, const RgbaImage& source, int x, int y) {
  int x0 = std::max(x, 0), y0 = std::max(y, 0);
  int x1 = std::min(x + source.width, target.width), y1 = std::min(y + source.height, target.height);
  if (x1 <= x0) return;
  for (int ty = y0; ty < y1; ++ty) {
    // Skips the part of the source cut off at the left and top: with x = -3, x0 is 0 and reading
    // starts at source column 3.
    const Rgba* from = &source.pixels[static_cast<std::size_t>(ty - y) * source.width + (x0 - x)];
    std::copy_n(from, x1 - x0, &target.pixels[static_cast<std::size_t>(ty) * target.width + x0]);
  }
}

void blendPixel(RgbaImage& image, int x, int y, Rgba colour, double coverage) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height || coverage <= 0) return;
  // Coverage and the colour's own alpha multiply into one weight. Half coverage of opaque red on a
  // transparent pixel gives a = 0.5 and oa = 0.5, stored as alpha 128 with red still 255.
  double a = std::min(coverage, 1.0) * alphaOf(colour) / 255.0;
  Rgba& d = image.at(x, y);
  double da = alphaOf(d) / 255.0;
  double oa = a + da * (1 - a);
  if (oa <= 0) {
    d = 0;
    return;
  }
  // Dividing by oa turns the weighted sum back into a non-premultiplied channel, which is why an
  // oa of 0 has to leave earlier. Adding 0.5 rounds to the nearest value.
  auto mix = [&](int s, int t) { return static_cast<int>((s * a + t * da * (1 - a)) / oa + 0.5); };
  d = (static_cast<Rgba>(oa * 255 + 0.5) << 24) | (static_cast<Rgba>(mix(redOf(colour), redOf(d))) << 16) |
      (static_cast<Rgba>(mix(greenOf(colour), greenOf(d))) << 8) | static_cast<Rgba>(mix(blueOf(colour), blueOf(d)));
}

namespace {
constexpr std::size_t STORED_BLOCK_MAX = 65535;  // bytes of one uncompressed deflate block
constexpr std::uint32_t ADLER_MODULUS = 65521;   // the largest prime below 2^16
struct CrcTable {
  std::uint32_t entry[256];
  CrcTable() {
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      entry[i] = c;
    }
  }
};

// The inversion on entry undoes the one on return, so passing an earlier result as crc continues
// that checksum over more data.
std::uint32_t crc32(const unsigned char* data, std::size_t n, std::uint32_t crc = 0) {
  static const CrcTable table;
  const std::uint32_t* crcTable = table.entry;
  crc = ~crc;
  for (std::size_t i = 0; i < n; ++i) crc = crcTable[(crc ^ data[i]) & 255] ^ (crc >> 8);
  return ~crc;
}

// Most significant byte first, the order PNG uses and the Adler checksum needs: 0x00010203 becomes
// 0, 1, 2, 3.
void put32(std::vector<unsigned char>& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<unsigned char>(v >> s));
}

// The length counts the data alone, while the checksum covers the four type letters as well.
void chunk(std::FILE* file, const char* type, const std::vector<unsigned char>& data) {
  std::vector<unsigned char> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  std::vector<unsigned char> head;
  put32(head, static_cast<std::uint32_t>(data.size()));
  std::vector<unsigned char> tail;
  put32(tail, crc32(body.data(), body.size()));
  std::fwrite(head.data(), 1, head.size(), file);
  std::fwrite(body.data(), 1, body.size(), file);
  std::fwrite(tail.data(), 1, tail.size(), file);
}
}  // namespace

bool writePng(const RgbaImage& image, const char* path) {
  std::FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::fwrite(signature, 1, 8, file);
  std::vector<unsigned char> header;
  put32(header, static_cast<std::uint32_t>(image.width));
  put32(header, static_cast<std::uint32_t>(image.height));
  // 8 bits per channel, colour type 6 (RGBA), then the standard compression and filter methods and
  // no interlacing.
  header.insert(header.end(), {8, 6, 0, 0, 0});
  chunk(file, "IHDR", header);
  // Filter byte 0 per row, then stored (uncompressed) deflate blocks: no compressor needed.
  std::vector<unsigned char> raw;
  raw.reserve(static_cast<std::size_t>(image.height) * (image.width * 4 + 1));
  for (int y = 0; y < image.height; ++y) {
    raw.push_back(0);
    for (int x = 0; x < image.width; ++x) {
      Rgba c = image.at(x, y);
      raw.insert(raw.end(), {static_cast<unsigned char>(redOf(c)), static_cast<unsigned char>(greenOf(c)),
                             static_cast<unsigned char>(blueOf(c)), static_cast<unsigned char>(alphaOf(c))});
    }
  }
  std::vector<unsigned char> z = {0x78, 0x01};
  std::size_t pos = 0;
  // The body runs at least once, so an empty raster still gets its final block. 70000 raw bytes
  // make a block of 65535 and a last one of 4465.
  do {
    std::size_t n = std::min<std::size_t>(STORED_BLOCK_MAX, raw.size() - pos);
    bool last = pos + n == raw.size();
    z.push_back(last ? 1 : 0);
    // Deflate wants the block length low byte first, followed by its complement, unlike the
    // big-endian numbers around it.
    z.push_back(static_cast<unsigned char>(n & 255));
    z.push_back(static_cast<unsigned char>(n >> 8));
    z.push_back(static_cast<unsigned char>(~n & 255));
    z.push_back(static_cast<unsigned char>((~n >> 8) & 255));
    z.insert(z.end(), raw.begin() + static_cast<long>(pos), raw.begin() + static_cast<long>(pos + n));
    pos += n;
  } while (pos < raw.size());
  // Adler-32 runs over the raw bytes, not over the block headers in z.
  std::uint32_t s1 = 1, s2 = 0;
  for (unsigned char b : raw) {
    s1 = (s1 + b) % ADLER_MODULUS;
    s2 = (s2 + s1) % ADLER_MODULUS;
  }
  put32(z, (s2 << 16) | s1);
  chunk(file, "IDAT", z);
  chunk(file, "IEND", {});
  // The stream remembers an earlier failed write, and closing can still fail while flushing, so
  // both results count.
  bool ok = std::ferror(file) == 0;
  return std::fclose(file) == 0 && ok;
}

}  // namespace corvo
