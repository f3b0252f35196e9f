/*
 * Paints into retained images in logical coordinates, scaling each edge to device pixels. A
 * drawing runs from beginDrawing, which picks the window's image or a button's own and locks it,
 * to endDrawing, which lets it go and reports the change. Beside the pixels the image keeps notes
 * of which pictures and frames stand at which corners and of the last text, and each drawing that
 * covers an area brings these notes up to date.
 */
#include "platform/drawing.h"

#include <cmath>
#include <string>

#include "platform/pictures.h"
#include "platform/stroke_font.h"
#include "platform/window_system.h"

namespace corvo {

// Made by beginDrawing and freed by endDrawing. The image belongs to the window or control record,
// so that record has to outlive the context.
struct DrawContext {
  Window window;
  int controlId;
  RetainedImage* image;
};

namespace {
// The cell height, in logical pixels, of text drawn without a window system.
constexpr double TEXT_SIZE = 11;
// Edges are rounded, not widths, so neighbours meet without a gap. At scale 1.25 a cell from 10 to
// 15 covers 13 to 19, and the next one starts at 19.
int device(double logical, double scale) { return static_cast<int>(std::lround(logical * scale)); }

// Forgets the pictures and frames whose corner the rectangle covers: they are no longer what shows there.
void coverRecords(RetainedImage& image, int left, int top, int right, int bottom) {
  std::erase_if(image.bitmapAt, [&](const auto& entry) {
    return entry.first.first >= left && entry.first.first < right && entry.first.second >= top &&
           entry.first.second < bottom;
  });
  std::erase_if(image.framesAt, [&](const std::pair<int, int>& at) {
    return at.first >= left && at.first < right && at.second >= top && at.second < bottom;
  });
}
}  // namespace

DrawContext* beginDrawing(Window window, int controlId) {
  WindowRecord* record = windowRecord(window);
  if (!record) return nullptr;
  RetainedImage* image = &record->image;
  // Zero stands for the window itself, so a button numbered 0 cannot be drawn this way.
  if (controlId != 0) {
    ControlRecord* control = controlRecord(window, controlId);
    if (!control || !control->image) return nullptr;
    image = control->image.get();
  }
  // Held until endDrawing. The mutex is not recursive: a thread must end this context before it
  // begins another on the same image.
  image->lock.lock();
  return new DrawContext{window, controlId, image};
}

void endDrawing(DrawContext* context) {
  if (!context) return;
  // Unlocked first, so that the window system can lock the image from within imageChanged.
  context->image->lock.unlock();
  if (windowSystem()) windowSystem()->imageChanged(context->window, context->controlId);
  delete context;
}

bool drawBitmap(DrawContext* context, const char* name, int x, int y) {
  if (!context) return false;
  RetainedImage& image = *context->image;
  const RgbaImage* picture = cachedPicture(name, image.scale);
  const PictureInfo* info = findPicture(name);
  if (!picture || !info) return false;
  copyRaster(image.pixels, *picture, device(x, image.scale), device(y, image.scale));
  // Must come before the new entry is stored, since the covered area includes the picture's own
  // corner and would erase it.
  coverRecords(image, x, y, x + info->width, y + info->height);
  image.bitmapAt[{x, y}] = info->name;
  return true;
}

void fillRect(DrawContext* context, int left, int top, int right, int bottom, Rgba colour) {
  if (!context) return;
  RetainedImage& image = *context->image;
  double s = image.scale;
  fillRaster(image.pixels, device(left, s), device(top, s), device(right, s), device(bottom, s), colour);
  coverRecords(image, left, top, right, bottom);
}

void frameRect(DrawContext* context, int left, int top, int right, int bottom, Rgba colour) {
  if (!context || right <= left || bottom <= top) return;
  RetainedImage& image = *context->image;
  double s = image.scale;
  int l = device(left, s), t = device(top, s), r = device(right, s), b = device(bottom, s);
  // At least one device pixel, so the outline does not vanish at scales below one half.
  int w = std::max(1, device(1, s));
  fillRaster(image.pixels, l, t, r, t + w, colour);
  fillRaster(image.pixels, l, b - w, r, b, colour);
  fillRaster(image.pixels, l, t, l + w, b, colour);
  fillRaster(image.pixels, r - w, t, r, b, colour);
  // An outline leaves what lies inside it visible, so the notes of covered pictures stay.
  image.framesAt.emplace_back(left, top);
}

void drawEdge(DrawContext* context, int left, int top, int right, int bottom, bool sunken) {
  // Two rings on each side need four logical pixels; anything smaller gets no edge.
  if (!context || right - left < 4 || bottom - top < 4) return;
  RetainedImage& image = *context->image;
  double s = image.scale;
  int l = device(left, s), t = device(top, s), r = device(right, s), b = device(bottom, s);
  int w = std::max(1, device(1, s));
  // Outer and inner rings, light towards the top left when raised.
  const Rgba light[2] = {rgb(0xFF, 0xFF, 0xFF), rgb(0xE3, 0xE3, 0xE3)};
  const Rgba dark[2] = {rgb(0x69, 0x69, 0x69), rgb(0xA0, 0xA0, 0xA0)};
  for (int ring = 0; ring < 2; ++ring) {
    Rgba topLeft = sunken ? dark[ring] : light[ring];
    Rgba bottomRight = sunken ? light[ring] : dark[ring];
    int o = ring * w;
    fillRaster(image.pixels, l + o, t + o, r - o, t + o + w, topLeft);
    fillRaster(image.pixels, l + o, t + o, l + o + w, b - o, topLeft);
    // Drawn after the light or dark top left strips, so the bottom left and top right corners take
    // this colour.
    fillRaster(image.pixels, l + o, b - o - w, r - o, b - o, bottomRight);
    fillRaster(image.pixels, r - o - w, t + o, r - o, b - o, bottomRight);
  }
}

void drawText(DrawContext* context, int x, int y, const char* text, Rgba colour) {
  if (!context || !text) return;
  RetainedImage& image = *context->image;
  if (windowSystem()) {
    windowSystem()->drawText(image.pixels, image.scale, x, y, text, colour);
  } else {
    drawStrokeText(image.pixels, image.scale, x, y, TEXT_SIZE, text, colour);
  }
  image.lastText = text;
}

// The default for window systems that bring no font of their own; it gives the same strokes as
// drawing with no window system.
void WindowSystem::drawText(RgbaImage& image, double scale, int x, int y, const char* text, Rgba colour) {
  drawStrokeText(image, scale, x, y, TEXT_SIZE, text, colour);
}

Rgba buttonFaceColour() { return windowSystem() ? windowSystem()->buttonFace() : rgb(0xEF, 0xEF, 0xEF); }

}  // namespace corvo
