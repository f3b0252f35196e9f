/*
 * Splits a typed server address into host and port by looking at brackets and counting colons; the
 * host itself is not checked beyond being non-empty.
 */
#include "net/server_address.h"

namespace corvo {

namespace {
constexpr int PORT_MAX = 65535;

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

bool portOf(std::string_view digits, int* port) {
  // Five digits at most keep the value at or below 99999, so the sum below cannot overflow.
  if (digits.empty() || digits.size() > 5) return false;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > PORT_MAX) return false;
  *port = value;
  return true;
}
}  // namespace

// On failure host is untouched, but port may already hold defaultPort.
bool parseServerAddress(std::string_view text, int defaultPort, std::string* host, int* port) {
  text = trimmed(text);
  std::string_view name = text;
  *port = defaultPort;
  if (!text.empty() && text.front() == '[') {
    std::size_t close = text.find(']');
    if (close == std::string_view::npos) return false;
    // For "[::1]:80" the bracket closes at index 4, which gives the name "::1" and the rest ":80".
    name = text.substr(1, close - 1);
    std::string_view rest = text.substr(close + 1);
    if (!rest.empty() && (rest.front() != ':' || !portOf(rest.substr(1), port))) return false;
  } else if (std::size_t colon = text.find(':'); colon != std::string_view::npos && text.find(':', colon + 1) == std::string_view::npos) {
    name = text.substr(0, colon);
    if (!portOf(text.substr(colon + 1), port)) return false;
  }
  if (name.empty()) return false;
  host->assign(name);
  return true;
}

}  // namespace corvo
