#pragma once
// The load program's clients and server, shared by the whole-server load and the scenarios of one
// stalled or flooding peer (net_scenarios.cpp).
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "net/net_frame.h"

using namespace corvo;

namespace net_load {
using Clock = std::chrono::steady_clock;
constexpr int MAX_CLIENTS = 47;
constexpr int PLAYERS = 2 * NET_TABLES;
constexpr auto DEADLINE = std::chrono::seconds(120);

struct Client {
  int fd = -1;
  int table = 0;
  int seat = SPECTATOR;
  std::string inbox, outbox;
  int sent = 0;                 // load frames queued so far
  std::vector<int> nextChat;    // per sender: the next chat number expected
  std::vector<int> nextMove;    // per sender: the next move number expected
  long long received = 0;       // load frames received as expected
  long long faults = 0;         // out of order, repeated or unknown
  std::vector<std::string> other;  // other frames seen (setup phase)
  bool stalled = false;            // never reads (a suspended laptop)
};

struct Load {
  int clients = MAX_CLIENTS;
  int frames = 1000;
  std::string corvo = std::string(CORVO_BINARY_DIR) + "/app/corvo/corvo";
  std::vector<Client> c;
  pid_t server = 0;
  int serverErr = -1;
  std::string serverLog;
};


std::string frame(int type, const std::string& payload);
std::string valueFrameBytes(int type, int value);
bool startServer(Load& load, int& port);
// Reads what the server wrote to stderr so far (never waits).
void readServerLog(Load& load);
// One round of I/O on every client socket (a client marked stalled is never read).
void service(Load& load, int waitMs);
bool seen(const Client& c, const std::string& text);
template <class Done>
bool serviceUntil(Load& load, Clock::time_point deadline, Done done) {
  while (Clock::now() < deadline) {
    if (done()) return true;
    service(load, 5);
  }
  return done();
}
bool setUp(Load& load, int port, Clock::time_point deadline);
double stopServer(Load& load);

// The scenarios: 0 when every check held.
int runStalledPeer(Load& load, Clock::time_point deadline);
int runFlood(Load& load, Clock::time_point deadline);
}  // namespace net_load
