#pragma once
// The server in this process on a free loopback port, its socket events handled by a headless main
// window, raw-frame peers as its remote clients. What the server sends to entry 0 (the host) is
// recorded, and so is every status text.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "game/current_game.h"
#include "game/game_links.h"
#include "game/rules.h"
#include "net/net_events.h"
#include "net/net_link.h"
#include "net/net_participant.h"
#include "net/net_server.h"
#include "net/net_setup.h"
#include "platform/headless/headless.h"
#include "platform/status_channel.h"
#include "platform/window.h"
#include "tests/net/raw_peer.h"

using namespace corvo;

namespace net_test {

// The first legal move of the side to move, -1 when it has none.
inline int firstLegal(const GameBoard& b) {
  for (int s = 0; s < 64; ++s)
    if (isLegalMove(s % 8, s / 8, b, b.side)) return s;
  return -1;
}

inline std::vector<Frame> hostFrames;
inline std::vector<std::string> statusTexts;

inline void recordHost(int type, const NetPayload& p) {
  hostFrames.push_back(Frame{type, std::string(reinterpret_cast<const char*>(p.bytes), static_cast<std::size_t>(p.length))});
}
inline void recordStatus(const char* text) { statusTexts.emplace_back(text); }
inline bool statusSeen(const std::string& text) {
  for (const std::string& s : statusTexts)
    if (s == text) return true;
  return false;
}

// The game's links as the window installs them for net play.
inline const GameLinks& netGameLinks() {
  static const GameLinks links = [] {
    GameLinks l{};
    l.sendMove = sendMoveMessage;
    l.sendTimeLoss = sendTimeLoss;
    l.forgetNetSetupDialog = closeSetupDialog;
    return l;
  }();
  return links;
}

inline std::intptr_t netWindowProc(Window w, int message, std::intptr_t a, std::intptr_t b) {
  if (netHandleWindowMessage(w, message, a, b)) return 1;
  return defaultWindowProc(w, message, a, b);
}

inline Window makeNetWindow() {
  MainWindowSpec spec{"CorvoClass", "net", 10, 10, netWindowProc, nullptr, 0, nullptr};
  return createMainWindow(spec);
}

// A fresh headless window whose socket events go to the network layer, for this program as a client:
// the game, the participant and the recorded status texts start over.
inline Window clientWindow() {
  useHeadlessWindowSystem();
  resetCurrentGame();
  netParticipant = NetParticipant{};
  statusTexts.clear();
  setStatusSink(recordStatus);
  setHostHandler(clientHandleMessage);
  return makeNetWindow();
}

// Lets the loop run until a connect under way has ended (a name's lookup answers from a thread of its
// own, which no socket wait notices: the loop also sleeps). Only a minute without an end is a hang.
inline void waitForConnect() {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (connectPending() && std::chrono::steady_clock::now() < until) {
    headlessRunPending(5);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// A connect as the dialog makes it, waited for: the outcome (CONNECT_OK, or what failed).
inline int connectAndWait(Window window, const char* address, int port) {
  int result = startConnect(window, address, port);
  if (result == CONNECT_PENDING) waitForConnect();
  if (result != CONNECT_PENDING) return result;
  return netParticipant.socket != NO_SOCKET ? CONNECT_OK : CONNECT_FAILED;
}

// This program handles its socket events and the peer takes what arrived, until done() holds (at most
// 400 rounds of a few milliseconds).
template <class Done>
bool pumpWithPeer(RawPeer& peer, Done done) {
  for (int i = 0; i < 400; ++i) {
    headlessRunPending(5);
    peer.drain(0);
    if (done()) return true;
  }
  return false;
}

class ServerTest : public ::testing::Test {
 protected:
  Window window = NO_WINDOW;
  int port = 0;
  std::vector<std::unique_ptr<RawPeer>> peers;

  void SetUp() override {
    useHeadlessWindowSystem();
    resetCurrentGame();
    hostFrames.clear();
    statusTexts.clear();
    setStatusSink(recordStatus);
    setHostHandler(recordHost);
    window = makeNetWindow();
    ASSERT_EQ(startServer(window, "Host", 0), SERVER_STARTED);
    port = netServerPort();
    ASSERT_GT(port, 0);
  }

  void TearDown() override {
    peers.clear();
    netParticipant.serverMode = 1;
    closeAllConnections();
    setHostHandler(clientHandleMessage);
    setStatusSink(nullptr);
    netServer.log = nullptr;
    resetCurrentGame();
  }

  // Lets the server handle what has arrived, and every peer take what the server sent; repeats until
  // done() holds or the rounds are spent.
  template <class Done>
  bool pumpUntil(Done done, int rounds = 200) {
    for (int i = 0; i < rounds; ++i) {
      headlessRunPending(5);
      for (auto& p : peers) p->drain(0);
      if (done()) return true;
    }
    return false;
  }
  void pump(int rounds = 6) {
    for (int i = 0; i < rounds; ++i) {
      headlessRunPending(5);
      for (auto& p : peers) p->drain(1);
    }
  }

  // A connected remote client, accepted as the next entry; with a name it also introduces itself and
  // joins table 0, as the program does. Every peer's frames so far are forgotten.
  RawPeer& connectPeer(const char* name = nullptr) {
    peers.push_back(std::make_unique<RawPeer>());
    RawPeer& p = *peers.back();
    int before = netServer.clientCount;
    EXPECT_TRUE(p.connect(port));
    EXPECT_TRUE(pumpUntil([&] { return netServer.clientCount == before + 1; }));
    if (name) {
      p.send(MSG_NAME, name);
      p.sendValue(MSG_JOIN_TABLE, 0);
      pumpUntil([&] { return !p.ofType(MSG_SETTINGS).empty(); });
      // Everyone else has heard of the newcomer too.
      pumpUntil([&] {
        for (auto& other : peers)
          if (other->fd() >= 0 && !other->closedByServer() && !other->has(MSG_CHAT, std::string("** ") + name + " Connected **")) return false;
        return true;
      });
    }
    for (auto& other : peers) other->take();
    return p;
  }

  // The host itself, as its own participant side would submit.
  void hostJoins() {
    submitText(MSG_NAME, "Host");
    submitValue(MSG_JOIN_TABLE, 0);
  }

  int entryOf(const char* name) {
    for (int e = 0; e < netServer.clientCount; ++e)
      if (std::string(netServer.clients[e].name) == name) return e;
    return -1;
  }

  // Two peers seated at table 0: a as WHITE, b as BLACK.
  void seatTwo(RawPeer& a, RawPeer& b) {
    a.sendValue(MSG_NEW_GAME, 1);
    pumpUntil([&] { return !a.ofType(MSG_WHITE_NAME).empty(); });
    b.sendValue(MSG_NEW_GAME, 1);
    pumpUntil([&] { return !b.ofType(MSG_START_SETUP).empty() && !a.ofType(MSG_START_SETUP).empty(); });
    ASSERT_EQ(netServer.tables[0].seated, 2);
    a.take();
    b.take();
  }
};

}  // namespace net_test
