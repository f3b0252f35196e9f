#pragma once
// The main window: start-up in its fixed order, the window procedure, the keys and the 40 ms timer.
#include <cstdint>

#include "platform/window.h"

namespace corvo {

constexpr const char* MAIN_WINDOW_CLASS = "CorvoClass";
constexpr int CLIENT_WIDTH = 639;   // the 645 × 516 window less its frame, caption and menu bar
constexpr int CLIENT_HEIGHT = 472;
constexpr int MAIN_TIMER = 1;
constexpr int TIMER_PERIOD_MS = 40;
constexpr int MSG_REDRAW_BOARD = MSG_USER + 1;  // a repaint of the board asked for by any thread

// Socket notifications: the participant's connection, the listening socket, the server's clients.
constexpr int MSG_NET_CLIENT = 5789;
constexpr int MSG_NET_LISTEN = 5790;
constexpr int MSG_NET_ENTRY_FIRST = 5792;
constexpr int MSG_NET_ENTRY_LAST = 5840;

// Every message is offered to the network layer first; nonzero means it was handled.
using NetworkMessageHook = int (*)(Window window, int message, std::intptr_t a, std::intptr_t b);
void setNetworkMessageHook(NetworkMessageHook hook);
// Called when the window is destroyed, to close the connections.
void setNetworkShutdownHook(void (*hook)());

struct StartOptions {
  const char* commandLine = "";  // a saved game to load, possibly in double quotes
  bool messageBoxes = true;      // start-up problems as message boxes (else they go to stderr)
  bool initEngine = true;        // engineInit as the last step
};

// Runs the start-up sequence; false when the window could not be made (nothing has been read then).
bool startUp(const StartOptions& options);

// Start-up, then the message loop until the window is closed; returns the loop's code (0 when the
// window could not be made).
int runCorvalith(const StartOptions& options);

std::intptr_t mainWindowProc(Window window, int message, std::intptr_t a, std::intptr_t b);

// The window's 40 ms tick.
void mainTimerTick();

}  // namespace corvo
