#pragma once
// The Qt 6 Widgets backend: the real window. Only this folder includes Qt.
#include <string>
#include <vector>

#include "platform/file_dialog.h"
#include "platform/window.h"

namespace corvo {

// Creates the application object (argc and argv must outlive it) and installs the backend. Call once
// before any window is created. With the client size of the program's fixed main window given, a
// screen too small for it at the desktop's scale gets the program's scale lowered until it fits.
bool useQtWindowSystem(int& argc, char** argv, int mainClientWidth = 0, int mainClientHeight = 0);
// The primary screen's available area in logical pixels at the program's scale (0 × 0 without one).
void primaryScreenSize(double& width, double& height);
// Ends the backend and the application object.
void shutDownQtWindowSystem();
// Saves the whole top-level window (menu bar, board, panel) as a PNG; false on failure. Window thread.
bool saveWindowScreenshot(Window window, const char* path);
// What the file dialog for the request lists in its start folder, read by Qt's own dialog (tests,
// offscreen too): the names once awaited is among them, or when milliseconds have passed.
std::vector<std::string> fileDialogListing(const FileDialogRequest& request, const char* awaited, int milliseconds);
// Runs the Qt event loop for about the given time, handling every event meanwhile (tests).
void processQtEventsFor(int milliseconds);

}  // namespace corvo
