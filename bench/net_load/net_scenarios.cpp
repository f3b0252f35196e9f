// Two scenarios on three clients of a `corvo serve`: c0 and c1 are the players of table 1, c2 watches
// table 2. Stalled peer: c2 stops reading while c0 sends 20,000 chat lines of about 160 bytes; c1 must
// get every one in order, c2 must be let go (logged once) and the server must answer as before.
// Flood: c2 sends chat as fast as its socket takes it while c0 moves now and then; how long each move
// takes to reach c1 is printed, quiet and under the flood.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/game_board.h"
#include "net_load.h"

using namespace corvo;

namespace net_load {
namespace {
constexpr int STALL_LINES = 20000;
constexpr std::size_t PADDING = 150;       // "L <n> " and this make a line of about 160 bytes
constexpr std::size_t OUTBOX_FILL = 65536;  // what a sender keeps ready for its socket
constexpr int MOVES = 50;
constexpr auto MOVE_GAP = std::chrono::milliseconds(20);
constexpr double MOVE_DELAY_BOUND_MS = 50;

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

std::string movePayload(int colour, int number) {
  std::uint8_t clock[3];
  encodeClockField(number, clock);
  return std::string{static_cast<char>(colour), static_cast<char>(clock[0]), static_cast<char>(clock[1]),
                     static_cast<char>(clock[2]), 1, 1};  // a1: never legal, relayed all the same
}
}  // namespace

int runStalledPeer(Load& load, Clock::time_point deadline) {
  Client& sender = load.c[0];
  Client& receiver = load.c[1];
  Client& stalled = load.c[2];
  stalled.stalled = true;
  const std::string padding(PADDING, 'x');
  int queued = 0;
  auto started = Clock::now();
  bool all = serviceUntil(load, deadline, [&] {
    while (queued < STALL_LINES && sender.outbox.size() < OUTBOX_FILL)
      sender.outbox += frame(MSG_CHAT, "L " + std::to_string(queued++) + " " + padding);
    return receiver.nextChat[0] >= STALL_LINES;
  });
  double seconds = msSince(started) / 1000;
  const std::string letGo = "p2 is not reading";
  bool logged = serviceUntil(load, deadline, [&] {
    readServerLog(load);
    return occurrences(load.serverLog, letGo) > 0;
  });
  double droppedAfter = msSince(started) / 1000;
  // The server goes on as before: a list and a chat line after the drop.
  receiver.other.clear();
  receiver.outbox += frame(MSG_CHAT, "/list");
  sender.outbox += frame(MSG_CHAT, "after");
  bool answers = serviceUntil(load, deadline, [&] { return seen(receiver, "Client List:") && seen(receiver, "p0> after"); });
  bool listed = seen(receiver, " p2 [");
  readServerLog(load);
  std::printf("stalled peer: %d of %d lines reached the reader in order in %.3f s (faults %lld)\n",
              receiver.nextChat[0], STALL_LINES, seconds, receiver.faults);
  std::printf("the stalled client was %s after %.3f s, logged %zu time(s); the server %s afterwards\n",
              logged ? "let go" : "NOT let go", droppedAfter, occurrences(load.serverLog, letGo),
              answers && !listed ? "answers normally" : "does NOT answer as it should");
  if (!all || !answers) std::printf("server log:\n%s\n", load.serverLog.c_str());
  return all && receiver.faults == 0 && logged && occurrences(load.serverLog, letGo) == 1 && answers && !listed ? 0 : 1;
}

int runFlood(Load& load, Clock::time_point deadline) {
  Client& white = load.c[0];
  Client& black = load.c[1];
  Client& flooder = load.c[2];
  int number = 0;
  int flooded = 0;
  bool flooding = false;
  auto feed = [&] {
    while (flooding && flooder.outbox.size() < OUTBOX_FILL) flooder.outbox += frame(MSG_CHAT, "L " + std::to_string(flooded++));
  };
  bool ok = true;
  for (int phase = 0; phase < 2; ++phase) {
    flooding = phase == 1;
    std::vector<double> delays;
    for (int m = 0; m < MOVES; ++m) {
      auto gapEnd = Clock::now() + MOVE_GAP;
      serviceUntil(load, gapEnd, [&] {
        feed();
        return false;
      });
      white.outbox += frame(MSG_MOVE, movePayload(WHITE, number));
      auto sent = Clock::now();
      ok = serviceUntil(load, deadline, [&] {
        feed();
        return black.nextMove[0] > number;
      }) && ok;
      delays.push_back(msSince(sent));
      ++number;
    }
    std::sort(delays.begin(), delays.end());
    std::printf("%s: move to the opponent: median %.2f ms, max %.2f ms%s\n", flooding ? "under a chat flood" : "quiet",
                delays[delays.size() / 2], delays.back(),
                flooding ? (delays.back() <= MOVE_DELAY_BOUND_MS ? " (within 50 ms)" : " (OVER 50 ms)") : "");
  }
  std::printf("flood: %d chat lines sent, %d relayed back to the flooder in order; faults %lld\n", flooded,
              flooder.nextChat[2], white.faults + black.faults + flooder.faults);
  return ok && white.faults + black.faults + flooder.faults == 0 ? 0 : 1;
}
}  // namespace net_load
