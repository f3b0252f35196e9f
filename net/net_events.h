#pragma once
// Socket events, as window messages, into the network layer: reads become frames for the server or the
// participant handler, closes and broken streams end the entry or the connection, accepts add entries.
#include <cstdint>

#include "platform/window.h"

// Nonzero when the message was a socket event of the network layer (handled, or stale and dropped).
int netHandleWindowMessage(Window window, int message, std::intptr_t a, std::intptr_t b);
