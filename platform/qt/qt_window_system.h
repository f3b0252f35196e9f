#pragma once
// The Qt 6 Widgets backend: the real window. Only this folder includes Qt.
#include "platform/window.h"

// Creates the application object (argc and argv must outlive it) and installs the backend. Call once
// before any window is created.
bool useQtWindowSystem(int& argc, char** argv);
// Ends the backend and the application object.
void shutDownQtWindowSystem();
// Saves the whole top-level window (menu bar, board, panel) as a PNG; false on failure. Window thread.
bool saveWindowScreenshot(Window window, const char* path);
// Runs the Qt event loop for about the given time, handling every event meanwhile (tests).
void processQtEventsFor(int milliseconds);
