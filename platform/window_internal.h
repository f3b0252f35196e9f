#pragma once
// Shared between the neutral layer's files; not for callers above the platform.
#include <memory>

#include "platform/window_system.h"

namespace corvo {

// Registers a new record and returns its handle.
Window addWindowRecord(std::unique_ptr<WindowRecord> record);
// Sizes a retained image for width × height logical pixels at the backend's scale.
void initRetainedImage(RetainedImage& image, int width, int height, double scale, Rgba fill);
// Dialog default for unhandled messages.
std::intptr_t defaultDialogResult(Window dialog, int message, std::intptr_t a, std::intptr_t b);

}  // namespace corvo
