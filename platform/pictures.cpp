/*
 * Looks pictures up in the installed painter's table and renders them, either straight into the
 * caller's raster or through a cache keyed by name and scale. The active painter starts as an
 * empty table rather than null, so lookups need no check; cacheLock guards the cache and the
 * switch of painters.
 */
#include "platform/pictures.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace corvo {

namespace {
const PicturePainter NO_PICTURES{nullptr, 0, nullptr};
std::atomic<const PicturePainter*> activePainter{&NO_PICTURES};

const PicturePainter& painter() { return *activePainter.load(std::memory_order_acquire); }

// Pictures rendered at each scale are kept for the program's life: a few hundred kilobytes.
std::mutex cacheLock;
std::map<std::pair<std::string, long>, std::unique_ptr<RgbaImage>> cache;
}  // namespace

void setPicturePainter(const PicturePainter* next) {
  std::lock_guard<std::mutex> hold(cacheLock);
  activePainter.store(next ? next : &NO_PICTURES, std::memory_order_release);
  // Frees the previous painter's renders, so pointers that cachedPicture returned earlier end
  // here.
  cache.clear();
}

const PictureInfo* pictureTable(int* count) {
  if (count) *count = painter().count;
  return painter().pictures;
}

const PictureInfo* findPicture(const char* name) {
  if (!name) return nullptr;
  const PicturePainter& p = painter();
  for (int i = 0; i < p.count; ++i) {
    if (std::strcmp(p.pictures[i].name, name) == 0) return &p.pictures[i];
  }
  return nullptr;
}

bool renderPicture(const char* name, double scale, RgbaImage& out) {
  const PictureInfo* info = findPicture(name);
  // Written as !(scale > 0) so that NaN is refused too.
  if (!info || !(scale > 0) || scale > 8) return false;
  out.resize(static_cast<int>(std::lround(info->width * scale)), static_cast<int>(std::lround(info->height * scale)));
  if (painter().paint) painter().paint(info->name, scale, out);
  return true;
}

const RgbaImage* cachedPicture(const char* name, double scale) {
  const PictureInfo* info = findPicture(name);
  if (!info) return nullptr;
  std::lock_guard<std::mutex> hold(cacheLock);
  // The scale is keyed in thousandths: 1.25 becomes 1250, and scales that round alike share one
  // render.
  auto key = std::make_pair(std::string(info->name), std::lround(scale * 1000));
  auto found = cache.find(key);
  if (found != cache.end()) return found->second.get();
  auto image = std::make_unique<RgbaImage>();
  // Runs with cacheLock held, which is not recursive: a paint function must not call cachedPicture
  // or setPicturePainter.
  if (!renderPicture(info->name, scale, *image)) return nullptr;
  const RgbaImage* kept = image.get();
  cache[key] = std::move(image);
  return kept;
}

}  // namespace corvo
