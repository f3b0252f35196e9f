#pragma once
// The server address as the user types it: "host", "host:port", "[v6]" or "[v6]:port"; a bare IPv6
// address (more than one colon) is taken whole. Blanks around it are ignored.
#include <string>
#include <string_view>

namespace corvo {

// False when nothing names a host, a bracket is left open or the port is not 1 … 65535.
bool parseServerAddress(std::string_view text, int defaultPort, std::string* host, int* port);

}  // namespace corvo
