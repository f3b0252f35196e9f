#include "platform/pictures.h"

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "platform/picture_art.h"

namespace {
const PictureInfo PICTURES[] = {
    {"boardb", 340, 335, 0, 0},  {"boardb1", 340, 335, 0, 0}, {"boardb2", 340, 335, 0, 0},
    {"boardb3", 340, 335, 0, 0}, {"squareb", 32, 32, 0, 0},   {"msquareb", 32, 32, 0, 0},
    {"whiteb", 32, 32, 0, 0},    {"blackb", 32, 32, 0, 0},    {"flip1", 32, 32, 0, 0},
    {"flip2", 32, 32, 0, 0},     {"flip3", 32, 32, 0, 0},     {"flip4", 32, 32, 0, 0},
    {"flip5", 32, 32, 0, 0},     {"flip6", 32, 32, 0, 0},     {"skin", 233, 462, 0, 0},
    {"CorvoIcon", 64, 64, 0, 0}, {"wcursor", 32, 32, 16, 16}, {"bcursor", 32, 32, 16, 16},
};

// Pictures rendered at each scale are kept for the program's life: a few hundred kilobytes.
std::mutex cacheLock;
std::map<std::pair<std::string, long>, std::unique_ptr<RgbaImage>> cache;
}  // namespace

const PictureInfo* findPicture(const char* name) {
  if (!name) return nullptr;
  for (const PictureInfo& info : PICTURES) {
    if (std::strcmp(info.name, name) == 0) return &info;
  }
  return nullptr;
}

bool renderPicture(const char* name, double scale, RgbaImage& out) {
  const PictureInfo* info = findPicture(name);
  if (!info || !(scale > 0) || scale > 8) return false;
  out.resize(static_cast<int>(std::lround(info->width * scale)), static_cast<int>(std::lround(info->height * scale)));
  paintPicture(info->name, scale, out);
  return true;
}

const RgbaImage* cachedPicture(const char* name, double scale) {
  const PictureInfo* info = findPicture(name);
  if (!info) return nullptr;
  std::lock_guard<std::mutex> hold(cacheLock);
  auto key = std::make_pair(std::string(info->name), std::lround(scale * 1000));
  auto found = cache.find(key);
  if (found != cache.end()) return found->second.get();
  auto image = std::make_unique<RgbaImage>();
  if (!renderPicture(info->name, scale, *image)) return nullptr;
  const RgbaImage* kept = image.get();
  cache[key] = std::move(image);
  return kept;
}
