#pragma once
// Drawing into a window's retained image. Any thread may draw: beginDrawing takes the image's lock and
// endDrawing releases it and asks the window thread to present the image. Coordinates are logical
// client pixels; the image itself is kept at the screen's device pixel ratio, so pictures stay crisp.
// controlId names an owner-drawn button of a dialog (its own image, origin at its top left).
#include "platform/raster.h"
#include "platform/window.h"

namespace corvo {

struct DrawContext;

// nullptr when the window (or control) has no image.
DrawContext* beginDrawing(Window window, int controlId = 0);
void endDrawing(DrawContext* context);

// Copies the whole picture (pictures.h) at its own size; false for an unknown name.
bool drawBitmap(DrawContext* context, const char* name, int x, int y);
// Right and bottom exclusive, as the rectangles of the board cells.
void fillRect(DrawContext* context, int left, int top, int right, int bottom, Rgba colour);
// A one-pixel outline just inside the rectangle.
void frameRect(DrawContext* context, int left, int top, int right, int bottom, Rgba colour);
// A button edge two pixels wide, raised or sunken.
void drawEdge(DrawContext* context, int left, int top, int right, int bottom, bool sunken);
// Text in the dialog font, top left at (x, y).
void drawText(DrawContext* context, int x, int y, const char* text, Rgba colour);

// The system's button face.
Rgba buttonFaceColour();

}  // namespace corvo
