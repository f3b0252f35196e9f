// Loopback TCP: listen, connect, accept, send and receive, with every event arriving as a window
// message in the order the network layer expects (read before close, one accept per waiting peer).
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "platform/socket.h"
#include "platform/window.h"

using namespace corvo;

namespace {
constexpr int WM_TEST_ACCEPT = 5790;
constexpr int WM_TEST_CLIENT = 5789;
constexpr int WM_TEST_ENTRY = 5793;

struct Event {
  int message;
  Socket socket;
  int event;
  int error;
};
std::vector<Event> events;

std::intptr_t netProc(Window w, int message, std::intptr_t a, std::intptr_t b) {
  if (message >= 5789 && message <= 5840) {
    events.push_back({message, static_cast<Socket>(a), socketEvent(b), socketError(b)});
    return 1;
  }
  return defaultWindowProc(w, message, a, b);
}
}  // namespace

// A frame sent by the client reaches the accepted entry, and the client's close follows its data.
TEST(Socket, LoopbackRoundTripWithEventMessages) {
  useHeadlessWindowSystem();
  events.clear();
  MainWindowSpec spec{"CorvoClass", "t", 10, 10, netProc, nullptr, 0, nullptr};
  Window main = createMainWindow(spec);

  Socket listener = socketCreateTcp();
  ASSERT_NE(listener, NO_SOCKET);
  ASSERT_EQ(socketListen(listener, 0, 4), 0);
  int port = socketLocalPort(listener);
  ASSERT_GT(port, 0);
  selectSocketEvents(listener, main, WM_TEST_ACCEPT, SOCKET_EVENT_ACCEPT);

  std::uint32_t address = 0;
  ASSERT_TRUE(resolveIPv4("127.0.0.1", &address));
  EXPECT_EQ(address, 0x7F000001u);
  Socket client = socketCreateTcp();
  ASSERT_EQ(socketConnect(client, address, port), 0);
  selectSocketEvents(client, main, WM_TEST_CLIENT, SOCKET_EVENT_READ | SOCKET_EVENT_CLOSE);

  headlessRunPending(2000);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].message, WM_TEST_ACCEPT);
  EXPECT_EQ(events[0].event, SOCKET_EVENT_ACCEPT);
  Socket entry = socketAccept(listener);
  ASSERT_NE(entry, NO_SOCKET);
  selectSocketEvents(entry, main, WM_TEST_ENTRY, SOCKET_EVENT_READ | SOCKET_EVENT_CLOSE);

  const char frame[] = {9, 0, 5, 'H', 'i', '!', 0, 0, 0};
  int error = 0;
  ASSERT_EQ(socketSend(client, frame, sizeof frame, &error), static_cast<int>(sizeof frame));
  ASSERT_EQ(socketShutdownSend(client), 0);

  events.clear();
  headlessRunPending(2000);
  ASSERT_EQ(events.size(), 1u);  // read only: the close waits until the data is taken
  EXPECT_EQ(events[0].message, WM_TEST_ENTRY);
  EXPECT_EQ(events[0].event, SOCKET_EVENT_READ);
  char got[64];
  int n = socketReceive(entry, got, sizeof got, &error);
  ASSERT_EQ(n, static_cast<int>(sizeof frame));
  EXPECT_EQ(std::memcmp(got, frame, sizeof frame), 0);

  events.clear();
  headlessRunPending(2000);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].event, SOCKET_EVENT_CLOSE);
  EXPECT_EQ(events[0].error, 0);
  EXPECT_EQ(socketReceive(entry, got, sizeof got, &error), 0);

  // Nothing more is reported for a closed connection, and a receive on an idle socket would block.
  events.clear();
  headlessRunPending(20);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(socketReceive(client, got, sizeof got, &error), -1);
  EXPECT_EQ(error, SOCKET_ERROR_WOULD_BLOCK);

  EXPECT_EQ(socketClose(entry), 0);
  EXPECT_EQ(socketClose(client), 0);
  EXPECT_EQ(socketClose(listener), 0);
  EXPECT_EQ(registeredSocketCount(), 0);
}

// Sending to a peer that has gone reports an error and never raises SIGPIPE (whose default would end
// this program).
TEST(Socket, SendsToAClosedPeerRaiseNoSignal) {
  Socket listener = socketCreateTcp();
  ASSERT_EQ(socketListen(listener, 0, 4), 0);
  Socket client = socketCreateTcp();
  ASSERT_EQ(socketConnect(client, 0x7F000001u, socketLocalPort(listener)), 0);
  Socket peer = NO_SOCKET;
  for (int i = 0; i < 200 && peer == NO_SOCKET; ++i) {
    peer = socketAccept(listener);
    if (peer == NO_SOCKET) sleepMs(5);
  }
  ASSERT_NE(peer, NO_SOCKET);
  socketClose(peer);
  const char bytes[512] = {};
  int error = 0;
  int result = 0;
  for (int i = 0; i < 200 && result >= 0; ++i) {
    result = socketSend(client, bytes, sizeof bytes, &error);
    sleepMs(1);
  }
  EXPECT_LT(result, 0);
  EXPECT_TRUE(error == SOCKET_ERROR_ABORTED || error == SOCKET_ERROR_RESET) << error;
  socketClose(client);
  socketClose(listener);
}

// A port with a live listener is refused to a second one; an address that is no address is not found.
TEST(Socket, PortInUseAndUnknownAddress) {
  Socket first = socketCreateTcp();
  ASSERT_EQ(socketListen(first, 0, 4), 0);
  Socket second = socketCreateTcp();
  EXPECT_EQ(socketListen(second, socketLocalPort(first), 4), SOCKET_ERROR_ADDRESS_IN_USE);
  socketClose(second);
  socketClose(first);
  std::uint32_t address;
  EXPECT_FALSE(resolveIPv4("", &address));
  ASSERT_TRUE(resolveIPv4("localhost", &address));  // a name, found without asking the network
  EXPECT_EQ(address, 0x7F000001u);
  char text[16];
  formatIPv4(0xC0A80102u, text);
  EXPECT_STREQ(text, "192.168.1.2");
}

// Connecting to a port nobody listens on is refused at once rather than hanging.
TEST(Socket, ConnectionRefused) {
  Socket probe = socketCreateTcp();
  ASSERT_EQ(socketListen(probe, 0, 1), 0);
  int port = socketLocalPort(probe);
  socketClose(probe);  // the port is free again and nobody listens there
  Socket client = socketCreateTcp();
  EXPECT_EQ(socketConnect(client, 0x7F000001u, port), SOCKET_ERROR_REFUSED);
  socketClose(client);
}

// A server's socket takes peers of both families on one port: an IPv4 loopback client and, where
// the machine has IPv6, an IPv6 one.
TEST(Socket, ListenerTakesBothFamilies) {
  Socket listener = socketCreateListener();
  ASSERT_NE(listener, NO_SOCKET);
  ASSERT_EQ(socketListen(listener, 0, 4), 0);
  const int port = socketLocalPort(listener);
  ASSERT_GT(port, 0);
  Socket v4 = socketCreateTcp();
  EXPECT_EQ(socketConnect(v4, 0x7F000001u, port), 0);
  int v6 = ::socket(AF_INET6, SOCK_STREAM, 0);
  sockaddr_in6 a{};
  a.sin6_family = AF_INET6;
  a.sin6_port = htons(static_cast<std::uint16_t>(port));
  a.sin6_addr = in6addr_loopback;
  const bool haveV6 = v6 >= 0 && ::connect(v6, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  int accepted = 0;
  for (int i = 0; i < 200 && accepted < (haveV6 ? 2 : 1); ++i) {
    Socket entry = socketAccept(listener);
    if (entry != NO_SOCKET) {
      ++accepted;
      socketClose(entry);
    } else {
      sleepMs(5);
    }
  }
  EXPECT_EQ(accepted, haveV6 ? 2 : 1);
  if (v6 >= 0) ::close(v6);
  socketClose(v4);
  socketClose(listener);
}
