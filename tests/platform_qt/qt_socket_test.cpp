// Socket readiness in the Qt backend comes from its event loop (socket notifiers and a deadline
// timer), not from polling: accept, read, write, close and connect events all arrive as messages.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/qt/qt_window_system.h"
#include "platform/socket.h"
#include "platform/window.h"

using namespace corvo;

namespace {
constexpr int SOCKET_MESSAGE = MSG_USER + 100;
struct SeenEvent {
  Socket socket;
  int event;
  int error;
};
std::vector<SeenEvent> socketEventsSeen;

std::intptr_t socketWindowProc(Window window, int message, std::intptr_t a, std::intptr_t b) {
  if (message == SOCKET_MESSAGE) {
    socketEventsSeen.push_back({static_cast<Socket>(a), socketEvent(b), socketError(b)});
    return 1;
  }
  return defaultWindowProc(window, message, a, b);
}

// Runs the Qt loop until an event of the kind has come for the socket (at most about ten seconds).
bool waitForEvent(Socket socket, int event, int* error = nullptr) {
  for (int round = 0; round < 1000; ++round) {
    for (const SeenEvent& e : socketEventsSeen) {
      if (e.socket == socket && e.event == event) {
        if (error) *error = e.error;
        return true;
      }
    }
    processQtEventsFor(10);
  }
  return false;
}
}  // namespace

TEST(QtBackend, SocketEventsComeFromTheEventLoop) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "platform_qt_tests";
  static char* argv[] = {name, nullptr};
  ASSERT_TRUE(useQtWindowSystem(argc, argv));
  MainWindowSpec spec{"CorvoClass", "sockets", 10, 10, socketWindowProc, nullptr, 0, nullptr};
  Window main = createMainWindow(spec);

  Socket listener = socketCreateTcp();
  ASSERT_EQ(socketListen(listener, 0, 4), 0);
  selectSocketEvents(listener, main, SOCKET_MESSAGE, SOCKET_EVENT_ACCEPT);
  SocketAddress address;
  ASSERT_TRUE(resolveAddress("127.0.0.1", socketLocalPort(listener), &address));
  Socket client = socketCreateFor(address);
  selectSocketEvents(client, main, SOCKET_MESSAGE, SOCKET_EVENT_CONNECT | SOCKET_EVENT_READ | SOCKET_EVENT_CLOSE);
  int started = socketConnectStart(client, address, 5000);
  ASSERT_TRUE(started == 0 || started == SOCKET_ERROR_WOULD_BLOCK);
  int error = -1;
  if (started != 0) {
    ASSERT_TRUE(waitForEvent(client, SOCKET_EVENT_CONNECT, &error));
    EXPECT_EQ(error, 0);
  }
  ASSERT_TRUE(waitForEvent(listener, SOCKET_EVENT_ACCEPT));
  Socket entry = socketAccept(listener);
  ASSERT_NE(entry, NO_SOCKET);
  selectSocketEvents(entry, main, SOCKET_MESSAGE, SOCKET_EVENT_READ | SOCKET_EVENT_WRITE | SOCKET_EVENT_CLOSE);

  // Read: the client's bytes reach the entry.
  ASSERT_EQ(socketSend(client, "hello", 5, &error), 5);
  ASSERT_TRUE(waitForEvent(entry, SOCKET_EVENT_READ));
  char got[8];
  EXPECT_EQ(socketReceive(entry, got, sizeof got, &error), 5);

  // Write: the entry's send falls short; once the client has read, the entry hears it has room.
  socketLimitSendBuffer(entry, 4096);
  std::vector<char> block(65536, 'x');
  bool full = false;
  for (int i = 0; i < 1000 && !full; ++i) full = socketSend(entry, block.data(), static_cast<int>(block.size()), &error) < static_cast<int>(block.size());
  ASSERT_TRUE(full);
  std::vector<char> sink(1 << 20);
  for (int i = 0; i < 64; ++i) socketReceive(client, sink.data(), static_cast<int>(sink.size()), &error);
  ASSERT_TRUE(waitForEvent(entry, SOCKET_EVENT_WRITE));

  // Close: the client goes, the entry hears of it after its data.
  socketClose(client);
  ASSERT_TRUE(waitForEvent(entry, SOCKET_EVENT_CLOSE));

  // A connect nobody answers (the listener's queue is full, and it never accepts) ends at its
  // deadline, by the backend's timer.
  Socket busy = socketCreateTcp();
  ASSERT_EQ(socketListen(busy, 0, 0), 0);
  SocketAddress silent;
  ASSERT_TRUE(resolveAddress("127.0.0.1", socketLocalPort(busy), &silent));
  std::vector<Socket> fillers;
  for (int i = 0; i < 4; ++i) {
    fillers.push_back(socketCreateFor(silent));
    selectSocketEvents(fillers.back(), main, SOCKET_MESSAGE + 1, SOCKET_EVENT_CONNECT);
    socketConnectStart(fillers.back(), silent, 60000);
  }
  processQtEventsFor(50);
  Socket late = socketCreateFor(silent);
  selectSocketEvents(late, main, SOCKET_MESSAGE, SOCKET_EVENT_CONNECT);
  ASSERT_EQ(socketConnectStart(late, silent, 200), SOCKET_ERROR_WOULD_BLOCK);
  ASSERT_TRUE(waitForEvent(late, SOCKET_EVENT_CONNECT, &error));
  EXPECT_EQ(error, SOCKET_ERROR_ABORTED);

  for (Socket f : fillers) socketClose(f);
  socketClose(late);
  socketClose(busy);
  socketClose(entry);
  socketClose(listener);
  EXPECT_EQ(registeredSocketCount(), 0);
  destroyWindow(main);
  shutDownQtWindowSystem();
}
