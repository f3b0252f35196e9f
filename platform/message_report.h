#pragma once

namespace corvo {
// Start-up problems that the user must see before playing (weights, book, table allocation) and failed
// connections appear as message boxes. The window connects a real one; without it they go to stderr.
using MessageBoxSink = void (*)(const char* text, const char* caption);

// nullptr restores the default (standard error).
void setMessageBoxSink(MessageBoxSink sink);

// An OK box with a stop icon.
void showMessageBox(const char* text, const char* caption);

}  // namespace corvo
