// Peers that stop reading: the server lets such an entry go by the same path as a peer's own close,
// the others get everything meanwhile, and a client whose server stops reading stays responsive.
// A connect under way can be cancelled without leaving a socket behind.
#include <chrono>

#include "net/net_events.h"
#include "net/send_queue.h"
#include "tests/net/server_fixture.h"

using namespace corvo;

using namespace net_test;

namespace {
// Limits low enough to reach with a few hundred kilobytes, restored afterwards.
struct LowLimits {
  LowLimits() { setSendLimits(SendLimits{64 * 1024, 16 * 1024, 200}); }
  ~LowLimits() { setSendLimits(SendLimits{}); }
};

constexpr auto PATIENCE = std::chrono::seconds(60);  // only a hang fails; a slow machine never

std::string loadLine(int n) { return "L " + std::to_string(n) + " " + std::string(150, 'x'); }
const std::string LOAD_PREFIX = "[1] Bob> L ";

// The load lines a peer received, in the order they came, as numbers.
std::vector<int> loadNumbers(const RawPeer& p) {
  std::vector<int> out;
  for (const Frame& f : p.ofType(MSG_CHAT))
    if (f.payload.rfind(LOAD_PREFIX, 0) == 0) out.push_back(std::atoi(f.payload.c_str() + LOAD_PREFIX.size()));
  return out;
}
std::vector<Frame> withoutLoad(const std::vector<Frame>& frames) {
  std::vector<Frame> out;
  for (const Frame& f : frames)
    if (!(f.type == MSG_CHAT && f.payload.rfind(LOAD_PREFIX, 0) == 0)) out.push_back(f);
  return out;
}

class SlowPeerTest : public ServerTest {
 protected:
  LowLimits limits;

  // The server runs and the reading peers take what came, while `sender` sends `lines` load lines as
  // fast as its socket takes them; `stalled` reads nothing. Until done() holds.
  template <class Done>
  bool flood(RawPeer& sender, std::vector<RawPeer*> readers, int lines, Done done) {
    std::string out;
    for (int n = 0; n < lines; ++n) out += frameBytes(MSG_CHAT, loadLine(n));
    const auto until = std::chrono::steady_clock::now() + PATIENCE;
    while (std::chrono::steady_clock::now() < until) {
      if (!sender.sendSome(out)) return false;
      headlessRunPending(1);
      sender.drain(0);
      for (RawPeer* r : readers) r->drain(0);
      if (out.empty() && done()) return true;
    }
    return false;
  }
};
}  // namespace

// One peer stops reading while another sends far more than fits anywhere: the reader gets every line
// in order, the stalled entry is let go once, and the server answers as before.
TEST_F(SlowPeerTest, StalledReaderIsLetGoAndTheOthersGetEverything) {
  RawPeer& bob = connectPeer("Bob");
  RawPeer& ann = connectPeer("Ann");
  connectPeer("Cid");  // never read from again
  const int lines = 8000;  // about 1.3 MB for each of them
  ASSERT_TRUE(flood(bob, {&ann}, lines, [&] {
    return loadNumbers(ann).size() == static_cast<std::size_t>(lines) &&
           loadNumbers(bob).size() == static_cast<std::size_t>(lines) && ann.has(MSG_CHAT, "** Cid Disconnected **");
  }));
  std::vector<int> got = loadNumbers(ann);
  for (int n = 0; n < lines; ++n) ASSERT_EQ(got[static_cast<std::size_t>(n)], n);
  EXPECT_FALSE(bob.closedByServer());
  const std::string letGo = "Client 3 is disconnected\r\n(Reason: Cid is not reading: over 64 KiB waiting)";
  EXPECT_EQ(std::count(statusTexts.begin(), statusTexts.end(), letGo), 1);
  EXPECT_EQ(entryOf("Cid"), -1);
  EXPECT_EQ(netServer.clientCount, 3);
  ann.take();
  ann.send(MSG_CHAT, "/list");
  ASSERT_TRUE(pumpUntil([&] { return ann.has(MSG_CHAT, " 2. Ann [1] (spec)"); }));
  EXPECT_FALSE(ann.has(MSG_CHAT, " 3. Cid [1] (spec)"));
}

// A peer that reads a trickle holds the others back for a moment at most: the flood goes on past it
// (at its pace the 3 MB here would take the others over a minute), every line reaches the reader that
// keeps up, and the trickle's entry is let go when its queue passes the limit.
TEST_F(SlowPeerTest, ATrickleReaderDoesNotHoldTheOthers) {
  RawPeer& bob = connectPeer("Bob");
  RawPeer& ann = connectPeer("Ann");
  RawPeer& cid = connectPeer("Cid");
  // a small receive window, so that its backlog stands at the server and not in its own buffer
  const int small = 4096;
  setsockopt(cid.fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  const int lines = 20000;  // about 3.2 MB for each of them
  std::string out;
  for (int n = 0; n < lines; ++n) out += frameBytes(MSG_CHAT, loadLine(n));
  auto lastSip = std::chrono::steady_clock::now();
  const auto until = lastSip + PATIENCE;
  bool done = false;
  while (!done && std::chrono::steady_clock::now() < until) {
    ASSERT_TRUE(bob.sendSome(out));
    headlessRunPending(1);
    bob.drain(0);
    ann.drain(0);
    // 1 KB every 50 ms: always reading, never keeping up
    if (std::chrono::steady_clock::now() - lastSip > std::chrono::milliseconds(50)) {
      char sip[1024];
      ::recv(cid.fd(), sip, sizeof sip, MSG_DONTWAIT);
      lastSip = std::chrono::steady_clock::now();
    }
    done = out.empty() && loadNumbers(ann).size() == static_cast<std::size_t>(lines) &&
           ann.has(MSG_CHAT, "** Cid Disconnected **");
  }
  ASSERT_TRUE(done) << loadNumbers(ann).size() << " of " << lines << " lines reached Ann";
  std::vector<int> got = loadNumbers(ann);
  for (int n = 0; n < lines; ++n) ASSERT_EQ(got[static_cast<std::size_t>(n)], n);
  EXPECT_EQ(entryOf("Cid"), -1);
}

// Letting a seated player go is its own close as far as everyone else can tell: the same frames reach
// its opponent, the table's seats are freed.
TEST_F(SlowPeerTest, LettingGoIsThePeersOwnClose) {
  RawPeer& ann = connectPeer("Ann");
  RawPeer& bob = connectPeer("Bob");
  std::vector<Frame> heard[2];
  for (int stall = 0; stall < 2; ++stall) {
    RawPeer& cid = connectPeer("Cid");
    seatTwo(ann, cid);
    if (stall) {
      ASSERT_TRUE(flood(bob, {&ann}, 8000, [&] { return ann.has(MSG_CHAT, "** Cid Disconnected **"); }));
      EXPECT_EQ(std::count_if(statusTexts.begin(), statusTexts.end(),
                              [](const std::string& t) { return t.find("(Reason: Cid is not reading") != std::string::npos; }),
                1);
    } else {
      cid.close();
      ASSERT_TRUE(pumpUntil([&] { return ann.has(MSG_CHAT, "** Cid Disconnected **"); }));
    }
    EXPECT_EQ(netServer.tables[0].seated, 0);
    EXPECT_EQ(netServer.clients[entryOf("Ann")].seat, SPECTATOR);
    heard[stall] = withoutLoad(ann.take());
    bob.take();
  }
  ASSERT_EQ(heard[0].size(), heard[1].size());
  for (std::size_t i = 0; i < heard[0].size(); ++i) {
    EXPECT_EQ(heard[0][i].type, heard[1][i].type) << i;
    EXPECT_EQ(heard[0][i].payload, heard[1][i].payload) << i;
  }
  EXPECT_TRUE(bob.drain(0));  // the bystander is still there
}

// A client whose server takes nothing: every submission returns at once, the user's own frame that
// cannot go out says " Cannot Send Message " (once), and the connection ends as if the server went.
TEST(ClientSlowServer, ClientLetsAStalledServerGo) {
  LowLimits limits;
  Window window = clientWindow();
  RawListener server;
  ASSERT_EQ(connectAndWait(window, "127.0.0.1", server.port()), CONNECT_OK);
  int accepted = server.accept();
  ASSERT_GE(accepted, 0);
  enterNetMode();
  int taken = 0;
  const std::string line(200, 'c');
  while (taken < 100000 && submitText(MSG_CHAT, line) == 1) ++taken;
  EXPECT_GT(taken, 100);
  EXPECT_LT(taken, 100000);
  EXPECT_EQ(std::count(statusTexts.begin(), statusTexts.end(), std::string(CANNOT_SEND_TEXT)), 1);
  EXPECT_EQ(submitText(MSG_CHAT, line), 0);  // nothing more is taken, and nothing more is said
  EXPECT_EQ(std::count(statusTexts.begin(), statusTexts.end(), std::string(CANNOT_SEND_TEXT)), 1);
  for (int i = 0; i < 400 && currentGame.netGame == 1; ++i) headlessRunPending(5);
  EXPECT_EQ(currentGame.netGame, 0);
  EXPECT_EQ(netParticipant.socket, NO_SOCKET);
  EXPECT_TRUE(statusSeen("Server Disconnected"));
  close(accepted);
  setStatusSink(nullptr);
  resetCurrentGame();
}

// A connect to a server that never answers is under way until cancelled; cancelling closes its
// socket and nothing is reported afterwards.
TEST(ClientConnect, CancelledConnectLeavesNoSocket) {
  Window window = clientWindow();
  FullListener silent;
  const int before = openDescriptors();
  ASSERT_EQ(startConnect(window, "127.0.0.1", silent.port()), CONNECT_PENDING);
  EXPECT_TRUE(connectPending());
  EXPECT_EQ(openDescriptors(), before + 1);
  headlessRunPending(20);
  EXPECT_TRUE(connectPending());
  cancelConnect();
  EXPECT_FALSE(connectPending());
  EXPECT_EQ(openDescriptors(), before);
  EXPECT_EQ(registeredSocketCount(), 0);
  headlessRunPending(20);
  EXPECT_TRUE(headlessMessageBoxes().empty());
  EXPECT_FALSE(statusSeen("Connection Successful"));
  EXPECT_EQ(netParticipant.socket, NO_SOCKET);
  setStatusSink(nullptr);
}

// Past its deadline a connect fails as a refused one does.
TEST(ClientConnect, TimedOutConnectFails) {
  Window window = clientWindow();
  FullListener silent;
  setConnectTimeout(100);
  EXPECT_EQ(connectAndWait(window, "127.0.0.1", silent.port()), CONNECT_FAILED);
  setConnectTimeout(0);
  ASSERT_EQ(headlessMessageBoxes().size(), 1u);
  EXPECT_EQ(headlessMessageBoxes()[0].text, "Error on connection");
  EXPECT_EQ(registeredSocketCount(), 0);
}

// A host name is looked up off the window thread: the connect is under way at once and completes
// when the answer comes; cancelled during the lookup, nothing is reported and no socket is left.
TEST(ClientConnect, NameIsLookedUpWithoutWaiting) {
  Window window = clientWindow();
  RawListener server;
  ASSERT_EQ(startConnect(window, "localhost", server.port()), CONNECT_PENDING);
  waitForConnect();
  EXPECT_NE(netParticipant.socket, NO_SOCKET);
  EXPECT_TRUE(statusSeen("Connection Successful"));
  int accepted = server.accept();
  EXPECT_GE(accepted, 0);
  closeAllConnections();
  if (accepted >= 0) close(accepted);

  statusTexts.clear();
  const int before = openDescriptors();
  ASSERT_EQ(startConnect(window, "localhost", server.port()), CONNECT_PENDING);
  cancelConnect();
  EXPECT_FALSE(connectPending());
  // The lookup runs to its end unheard; then its thread has closed its end of the signal too.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (openDescriptors() != before && std::chrono::steady_clock::now() < until) headlessRunPending(5);
  headlessRunPending(5);
  EXPECT_EQ(netParticipant.socket, NO_SOCKET);
  EXPECT_TRUE(statusTexts.empty());
  EXPECT_EQ(openDescriptors(), before);
  EXPECT_EQ(registeredSocketCount(), 0);
  setStatusSink(nullptr);
}
