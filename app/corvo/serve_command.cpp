// corvo serve [--port N] [--name NAME]: the net-game server without a window, for a machine nobody
// plays on. Its own entry 0 watches table 1 like a host who never plays; connections and table
// events are logged to stderr. SIGINT or SIGTERM stops it cleanly.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "app/corvo/arguments.h"
#include "app/corvo/command.h"
#include "net/net_events.h"
#include "net/net_frame.h"
#include "net/net_link.h"
#include "net/net_participant.h"
#include "net/net_server.h"
#include "platform/headless/headless.h"
#include "platform/socket.h"
#include "platform/status_channel.h"
#include "platform/window.h"

namespace corvo {

namespace {
const char* NAME = "serve";
const char* USAGE = "[--port N] [--name NAME]";
constexpr int POLL_MS = 200;

volatile std::sig_atomic_t stopSignal = 0;
void onSignal(int signal) { stopSignal = signal; }

// One line per event; the status texts' line breaks become " / ".
void logLine(const char* text) {
  std::string line;
  for (const char* c = text; *c; ++c) {
    if (*c == '\r') continue;
    if (*c == '\n')
      line += " / ";
    else
      line += *c;
  }
  std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%H:%M:%S", std::localtime(&now));
  std::fprintf(stderr, "%s %s\n", stamp, line.c_str());
  std::fflush(stderr);
}

// The server's own participant reads nothing: what reaches its table is already in the log.
void watchTable(int, const NetPayload&) {}

std::intptr_t serverWindowProc(Window window, int message, std::intptr_t a, std::intptr_t b) {
  if (netHandleWindowMessage(window, message, a, b)) return 1;
  return defaultWindowProc(window, message, a, b);
}

void installSignals() {
  struct sigaction action{};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

int runServer(int port, const char* name) {
  useHeadlessWindowSystem();
  MainWindowSpec spec{"CorvoClass", "corvo serve", 1, 1, serverWindowProc, nullptr, 0, nullptr};
  Window window = createMainWindow(spec);
  setStatusSink(logLine);
  setDeferredShownAtOnce(true);
  netServer.log = logLine;
  setHostHandler(watchTable);
  installSignals();
  if (startServer(window, name, port) != SERVER_STARTED) return 1;
  submitText(MSG_NAME, name);
  submitValue(MSG_JOIN_TABLE, 0);
  while (!stopSignal) {
    // Messages the last round posted (the turn's writes) are served before waiting again.
    pollSockets(postedMessageCount() > 0 ? 0 : POLL_MS);
    dispatchPostedMessages();
  }
  char text[64];
  std::snprintf(text, sizeof text, "stopping (signal %d): closing %d connections", static_cast<int>(stopSignal),
                netServer.clientCount - 1);
  logLine(text);
  closeAllConnections();
  setStatusSink(nullptr);
  return 0;
}

enum { PORT, SERVER_NAME, ARGUMENT_COUNT };
const ArgumentSpec ARGUMENTS[ARGUMENT_COUNT] = {
    {"--port", ARGUMENT_NUMBER, "N", "a port: a whole number from 0 (any free one) to 65535", 0, 65535},
    {"--name", ARGUMENT_TEXT, "NAME", "the server's name, at most 39 characters"},
};

int runServe(int argc, char** argv) {
  ArgumentValue values[ARGUMENT_COUNT];
  if (!readArguments(NAME, ARGUMENTS, ARGUMENT_COUNT, argc, argv, values)) return EXIT_BAD_INPUT;
  const int port = values[PORT].given ? static_cast<int>(values[PORT].number) : NET_PORT;
  const char* name = values[SERVER_NAME].given ? values[SERVER_NAME].text : "Server";
  if (std::strlen(name) > NET_NAME_CHARS)
    return argumentError(NAME, (std::string("--name '") + name + "'").c_str(), "longer than 39 characters");
  return runServer(port, name);
}

const CommandRegistration registration{
    {NAME, USAGE, "run the net-game server without a window (port 14324; 0 picks a free one); Ctrl+C stops it",
     runServe}};
}  // namespace

}  // namespace corvo
