// corvo_net_load [--clients N] [--frames F] [--corvo PATH] [--scenario load|stall|flood]: starts
// `corvo serve` on a free loopback
// port, connects N remote clients (at most 47), seats twelve of them as the players of the six tables
// and lets every client send F frames — the players chat and move in turn, the spectators chat.
// Checks that every frame that must be relayed reaches every entry it must, in order and exactly once,
// then prints the throughput and the server's CPU time. Stops by itself (at most two minutes).
// --scenario stall and flood run three clients instead (net_scenarios.cpp).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "net_load.h"
#include "game/game_board.h"

using namespace corvo;

// POSIX leaves this declaration to the program. startServer hands it to posix_spawn, so the server
// runs with this process's environment.
extern char** environ;

namespace net_load {
// The length is given explicitly because a frame can contain zero bytes, which would cut a plain C
// string short.
std::string wire(const NetFrame& f) { return std::string(reinterpret_cast<const char*>(f.bytes), static_cast<std::size_t>(f.length)); }
std::string frame(int type, const std::string& payload) { return wire(textFrame(type, payload)); }
std::string valueFrameBytes(int type, int value) { return wire(valueFrame(type, value)); }

// Asks for port 0 and learns the port the server really got from its standard error, which is
// redirected into a pipe. Returns false when the spawn fails, the pipe closes early or no port
// line comes within about five seconds; main still calls stopServer then.
bool startServer(Load& load, int& port) {
  int ends[2];
  if (pipe(ends) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 2);
  posix_spawn_file_actions_addclose(&actions, ends[0]);
  char* argv[] = {load.corvo.data(), const_cast<char*>("serve"), const_cast<char*>("--port"), const_cast<char*>("0"), nullptr};
  int result = posix_spawn(&load.server, load.corvo.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // With our write end open, the read below would never see end of file if the server exited
  // early.
  close(ends[1]);
  load.serverErr = ends[0];
  if (result != 0) return false;
  fcntl(load.serverErr, F_SETFL, O_NONBLOCK);
  for (int waited = 0; waited < 5000; waited += 10) {
    pollfd p{load.serverErr, POLLIN, 0};
    if (poll(&p, 1, 10) > 0) {
      char buffer[512];
      ssize_t n = read(load.serverErr, buffer, sizeof buffer);
      if (n <= 0) return false;
      load.serverLog.append(buffer, static_cast<std::size_t>(n));
      std::size_t at = load.serverLog.find("listening on port ");
      // A read can stop in the middle of the number, so the port is parsed only once its line is
      // complete. The searched text is 18 characters long, hence the offset.
      if (at != std::string::npos && load.serverLog.find('\n', at) != std::string::npos) {
        port = std::atoi(load.serverLog.c_str() + at + 18);
        return port > 0;
      }
    }
  }
  return false;
}

bool connectClient(Client& client, int port) {
  client.fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (client.fd < 0 || connect(client.fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return false;
  int yes = 1;
  setsockopt(client.fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  // Set after connect, so that the connection is made synchronously, while later reads and writes
  // return at once when the socket has nothing to give or take.
  fcntl(client.fd, F_SETFL, O_NONBLOCK);
  return true;
}

// The name occupies [from, to): "p12" gives 12. Anything without the p and at least one more
// character gives -1.
int senderOfName(const std::string& text, std::size_t from, std::size_t to) {
  if (to <= from + 1 || text[from] != 'p') return -1;
  return std::atoi(text.c_str() + from + 1);
}

// A load frame: a chat "[t] p<Y>> L <n>" or a move whose clock carries the mover's move number.
void takeFrame(Load& load, Client& me, int type, const std::string& payload) {
  if (type == MSG_CHAT) {
    std::size_t close = payload.find("> L ");
    std::size_t open = payload.find("] ");
    if (close == std::string::npos || open == std::string::npos) {
      // Chats that carry no load number are kept as text, where seen() looks for the answers
      // set-up waits for.
      me.other.push_back(payload);
      return;
    }
    int sender = senderOfName(payload, open + 2, close);
    int n = std::atoi(payload.c_str() + close + 4);
    // Each receiver expects every sender's numbers in sequence. A mismatch leaves the counter
    // where it is, so one lost frame also faults its successors: with 5 expected, 6 and then 7 are
    // both faults.
    if (sender < 0 || sender >= load.clients || me.nextChat[sender] != n) {
      ++me.faults;
      return;
    }
    ++me.nextChat[sender];
    ++me.received;
    return;
  }
  if (type == MSG_MOVE && payload.size() == 6) {
    int colour = payload[0];
    // Inverts the seating of setUp, where even clients are white: black at table 3 is client 7.
    // The colour is checked before the result is used as an index.
    int sender = 2 * me.table + (colour == WHITE ? 0 : 1);
    int n = decodeClockField(static_cast<std::uint8_t>(payload[1]), static_cast<std::uint8_t>(payload[2]),
                             static_cast<std::uint8_t>(payload[3]));
    if ((colour != WHITE && colour != BLACK) || me.nextMove[sender] != n) {
      ++me.faults;
      return;
    }
    ++me.nextMove[sender];
    ++me.received;
    return;
  }
  // Kept as "type:payload", the form in which setUp searches for "13:".
  me.other.push_back(std::to_string(type) + ":" + payload);
}

void splitFrames(Load& load, Client& me) {
  std::size_t at = 0;
  while (me.inbox.size() - at >= 2) {
    int length = decodeFrameLength(static_cast<std::uint8_t>(me.inbox[at]), static_cast<std::uint8_t>(me.inbox[at + 1]));
    // A bad length leaves no way to find the next frame's start, so everything buffered is dropped
    // and counted as one fault.
    if (length < NET_FRAME_MIN || length > NET_FRAME_MAX) {
      ++me.faults;
      me.inbox.clear();
      return;
    }
    // An incomplete frame stays in the inbox until service has read the rest.
    if (me.inbox.size() - at < static_cast<std::size_t>(length)) break;
    // A frame is two length bytes, the type, the payload and one closing byte, and the length
    // covers them all: a payload of 4 bytes makes 8.
    takeFrame(load, me, static_cast<std::uint8_t>(me.inbox[at + 2]), me.inbox.substr(at + 3, static_cast<std::size_t>(length) - 4));
    at += static_cast<std::size_t>(length);
  }
  me.inbox.erase(0, at);
}

// One round of I/O on every client socket.
void service(Load& load, int waitMs) {
  std::vector<pollfd> watch;
  // POLLOUT is requested only with data waiting, since an idle socket is nearly always writable
  // and poll would return at once. A stalled client is not read, so its data piles up on the way
  // to it.
  for (Client& c : load.c)
    watch.push_back(pollfd{c.fd, static_cast<short>((c.stalled ? 0 : POLLIN) | (c.outbox.empty() ? 0 : POLLOUT)), 0});
  if (poll(watch.data(), watch.size(), waitMs) <= 0) return;
  for (std::size_t i = 0; i < watch.size(); ++i) {
    Client& c = load.c[i];
    if (watch[i].revents & POLLIN) {
      char buffer[65536];
      // At most 16 reads, 1 MiB, per client and round, so that one busy socket cannot hold up the
      // others.
      for (int round = 0; round < 16; ++round) {
        ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        c.inbox.append(buffer, static_cast<std::size_t>(n));
      }
      splitFrames(load, c);
    }
    if ((watch[i].revents & POLLOUT) && !c.outbox.empty()) {
      ssize_t n = send(c.fd, c.outbox.data(), c.outbox.size(), MSG_NOSIGNAL);
      // The kernel may accept only part of the outbox; the rest goes out in a later round.
      if (n > 0) c.outbox.erase(0, static_cast<std::size_t>(n));
    }
  }
}

// Searches everything kept so far, so an answer that arrived before the wait began still counts.
bool seen(const Client& c, const std::string& text) {
  for (const std::string& s : c.other)
    if (s.find(text) != std::string::npos) return true;
  return false;
}

// Names, tables and the twelve players; a chat from p0 that everyone has heard closes the set-up.
bool setUp(Load& load, int port, Clock::time_point deadline) {
  for (int i = 0; i < load.clients; ++i) {
    Client& c = load.c[i];
    if (!connectClient(c, port)) return false;
    // Players fill the tables in pairs and spectators are spread over them in turn: client 5 is
    // black at table 2, client 13 watches table 1.
    c.table = i < PLAYERS ? i / 2 : i % NET_TABLES;
    c.seat = i < PLAYERS ? (i % 2 == 0 ? WHITE : BLACK) : SPECTATOR;
    c.nextChat.assign(static_cast<std::size_t>(load.clients), 0);
    c.nextMove.assign(static_cast<std::size_t>(load.clients), 0);
    char name[16];
    std::snprintf(name, sizeof name, "p%d", i);
    c.outbox += frame(MSG_NAME, name);
    c.outbox += valueFrameBytes(MSG_JOIN_TABLE, c.table);
    std::string joined = std::string(name) + " joined table";
    if (!serviceUntil(load, deadline, [&] { return seen(c, joined); })) return false;
  }
  // Only tables with both players start a game; with three clients that is table 0 alone.
  for (int t = 0; t < NET_TABLES && 2 * t + 1 < load.clients; ++t) {
    Client& white = load.c[2 * t];
    Client& black = load.c[2 * t + 1];
    white.outbox += valueFrameBytes(MSG_NEW_GAME, 1);
    // White's readiness must be confirmed before black asks, which fixes the order in which the
    // server sees the two requests.
    if (!serviceUntil(load, deadline, [&] { return seen(white, "<p" + std::to_string(2 * t) + " is Ready"); })) return false;
    black.outbox += valueFrameBytes(MSG_NEW_GAME, 1);
    if (!serviceUntil(load, deadline, [&] { return seen(black, "13:"); })) return false;
  }
  // Without "> L " in it, this chat lands in other, and the load counters still start from zero.
  load.c[0].outbox += frame(MSG_CHAT, "set-up done");
  return serviceUntil(load, deadline, [&] {
    for (const Client& c : load.c)
      if (!seen(c, "p0> set-up done")) return false;
    return true;
  });
}

// Players chat on even n and move on odd n, and both kinds are numbered n / 2, so each runs
// without gaps as takeFrame expects: n = 6 is chat 3, n = 7 is move 3. Spectators number their
// chats with n itself.
std::string loadFrame(const Client& c, int n) {
  bool move = c.seat != SPECTATOR && n % 2 == 1;
  if (!move) {
    int chatNumber = c.seat == SPECTATOR ? n : n / 2;
    return frame(MSG_CHAT, "L " + std::to_string(chatNumber));
  }
  std::uint8_t clock[3];
  encodeClockField(n / 2, clock);
  std::string payload{static_cast<char>(c.seat), static_cast<char>(clock[0]), static_cast<char>(clock[1]),
                      static_cast<char>(clock[2]), 1, 1};  // a1: never legal, so the tables' games stay put
  return frame(MSG_MOVE, payload);
}

// Chats reach every client and moves only the mover's table, the sender included in both. With
// three clients and 5 frames, each player sends 3 chats and 2 moves: clients 0 and 1 expect 9 + 4
// = 13, client 2, alone at table 1, expects 9 + 2 = 11.
long long expectedFor(const Load& load, const Client& me) {
  long long total = 0;
  for (const Client& sender : load.c) {
    bool player = sender.seat != SPECTATOR;
    total += player ? (load.frames + 1) / 2 : load.frames;
    if (player && sender.table == me.table) total += load.frames / 2;
  }
  return total;
}

bool runLoad(Load& load, Clock::time_point deadline, double& seconds) {
  std::vector<long long> expected;
  for (const Client& c : load.c) expected.push_back(expectedFor(load, c));
  auto started = Clock::now();
  // The condition also feeds the load: it tops up each outbox to about 4096 bytes whenever it is
  // evaluated, so the frames of all clients mix instead of being queued whole at the start.
  bool done = serviceUntil(load, deadline, [&] {
    bool all = true;
    for (std::size_t i = 0; i < load.c.size(); ++i) {
      Client& c = load.c[i];
      while (c.sent < load.frames && c.outbox.size() < 4096) c.outbox += loadFrame(c, c.sent++);
      if (c.received < expected[i] || c.sent < load.frames || !c.outbox.empty()) all = false;
    }
    return all;
  });
  // Taken before the extra rounds below, so that their waiting does not lower the throughput.
  seconds = std::chrono::duration<double>(Clock::now() - started).count();
  // Anything extra that is still on its way counts against exactly once.
  for (int i = 0; i < 20; ++i) service(load, 5);
  // The wait above accepts a surplus; this comparison does not.
  bool exact = true;
  for (std::size_t i = 0; i < load.c.size(); ++i)
    if (load.c[i].received != expected[i] || load.c[i].faults != 0) exact = false;
  return done && exact;
}

void readServerLog(Load& load) {
  char buffer[4096];
  // The pipe is non-blocking, so this takes what is there and returns instead of waiting for more.
  for (ssize_t n; (n = read(load.serverErr, buffer, sizeof buffer)) > 0;) load.serverLog.append(buffer, static_cast<std::size_t>(n));
}

// SIGTERM; the server's CPU time in seconds (user + system), -1 when it did not end.
double stopServer(Load& load) {
  // The pid is zeroed once the server has been reaped. Signalling pid 0 would hit this program's
  // whole process group.
  if (load.server <= 0) return -1;
  kill(load.server, SIGTERM);
  for (int waited = 0; waited < 5000; waited += 10) {
    int status = 0;
    rusage usage{};
    // Reaps the server and fetches its resource usage in one call; WNOHANG gives 0 while it is
    // still running.
    if (wait4(load.server, &status, WNOHANG, &usage) == load.server) {
      load.server = 0;
      return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    usleep(10000);
  }
  kill(load.server, SIGKILL);
  waitpid(load.server, nullptr, 0);
  load.server = 0;
  return -1;
}

}  // namespace net_load

namespace {
using namespace net_load;

int usage() {
  std::fprintf(stderr, "usage: corvo_net_load [--clients 1..47] [--frames N] [--corvo PATH] [--scenario load|stall|flood]\n");
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  Load load;
  std::string scenario = "load";
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Every option takes a value, so a last argument standing alone is an error whatever it is.
    if (i + 1 >= argc) return usage();
    if (a == "--clients")
      load.clients = std::atoi(argv[++i]);
    else if (a == "--frames")
      load.frames = std::atoi(argv[++i]);
    else if (a == "--corvo")
      load.corvo = argv[++i];
    else if (a == "--scenario")
      scenario = argv[++i];
    else
      return usage();
  }
  // Comes before the range check and overrides --clients. Clients 0 and 1 then play at table 0 and
  // client 2 sits at table 1.
  if (scenario != "load") load.clients = 3;
  if (load.clients < 2 || load.clients > MAX_CLIENTS || load.frames < 1 || load.frames > 100000) return usage();
  if (scenario != "load" && scenario != "stall" && scenario != "flood") return usage();
  // Writing to a connection the server has closed then returns an error instead of ending the
  // program.
  signal(SIGPIPE, SIG_IGN);
  load.c.resize(static_cast<std::size_t>(load.clients));
  // One deadline covers set-up and the run together.
  auto deadline = Clock::now() + DEADLINE;
  int port = 0;
  if (!startServer(load, port)) {
    std::fprintf(stderr, "corvo_net_load: the server did not start (%s)\n", load.corvo.c_str());
    stopServer(load);
    return 1;
  }
  if (!setUp(load, port, deadline)) {
    std::fprintf(stderr, "corvo_net_load: set-up did not finish\n");
    stopServer(load);
    return 1;
  }
  if (scenario != "load") {
    int failed = scenario == "stall" ? runStalledPeer(load, deadline) : runFlood(load, deadline);
    for (Client& c : load.c) close(c.fd);
    double cpu = stopServer(load);
    std::printf("server CPU time (whole process, user + system): %.3f s\n", cpu);
    std::printf("%s\n", failed ? "FAIL" : "PASS");
    return failed ? 1 : 0;
  }
  double seconds = 0;
  bool ok = runLoad(load, deadline, seconds);
  for (Client& c : load.c) close(c.fd);
  double cpu = stopServer(load);

  // Sent counts each frame once, delivered once per receiver: three clients with 5 frames send 15
  // and receive 13 + 13 + 11 = 37.
  long long sent = static_cast<long long>(load.clients) * load.frames, delivered = 0, faults = 0;
  for (const Client& c : load.c) {
    delivered += c.received;
    faults += c.faults;
  }
  std::printf("clients %d, frames per client %d, players %d at %d tables\n", load.clients, load.frames,
              std::min(load.clients, PLAYERS), NET_TABLES);
  std::printf("sent %lld frames, relayed and checked %lld deliveries in %.3f s\n", sent, delivered, seconds);
  std::printf("throughput: %.0f frames in/s, %.0f deliveries out/s\n", sent / seconds, delivered / seconds);
  std::printf("server CPU time (whole process, user + system): %.3f s\n", cpu);
  std::printf("%s: every relayed frame %s\n", ok ? "PASS" : "FAIL",
              ok ? "arrived in order, exactly once" : "did not arrive in order exactly once");
  if (faults) std::printf("out of order or repeated: %lld\n", faults);
  return ok ? 0 : 1;
}
