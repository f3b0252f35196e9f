// Connecting, the two net-game modes and closing the connections.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "control/game_control.h"
#include "game/current_game.h"
#include "game/game_view.h"
#include "net/net_link.h"
#include "net/net_participant.h"
#include "net/net_server.h"
#include "net/net_setup.h"
#include "platform/message_report.h"
#include "platform/status_channel.h"
#include "platform/socket_job.h"

namespace corvo {

namespace {
int connectTimeoutMs = CONNECT_TIMEOUT_MS;
enum : int { LOOKING_UP, FOUND, NOT_FOUND };

// A host name is looked up on a thread of its own (the resolver may take seconds); its socket job
// reports the end by WM_NET_RESOLVED. A cancelled lookup runs to its end unheard.
struct NameLookup {
  std::string host;
  int port = 0;
  SocketAddress address;             // written by the lookup before it sets state
  std::atomic<int> state{LOOKING_UP};  // then FOUND or NOT_FOUND (release; read with acquire)
};
std::shared_ptr<NameLookup> pendingLookup;
Socket lookupSocket = NO_SOCKET;

void lookUp(void* argument) {
  std::unique_ptr<std::shared_ptr<NameLookup>> held(static_cast<std::shared_ptr<NameLookup>*>(argument));
  NameLookup& job = **held;
  bool found = resolveAddress(job.host.c_str(), job.port, &job.address);
  job.state.store(found ? FOUND : NOT_FOUND, std::memory_order_release);
}

void forgetLookup() {
  if (lookupSocket != NO_SOCKET) socketClose(lookupSocket);
  lookupSocket = NO_SOCKET;
  pendingLookup.reset();
}

void connectFinished(int result) {
  if (netView().connectFinished) netView().connectFinished(result);
}

void connected(Socket socket) {
  NetParticipant& n = netParticipant;
  n.socket = socket;
  socketLimitSendBuffer(socket, SOCKET_SEND_BUFFER);
  n.receive.count = 0;
  n.out.clear();
  n.lettingGo = false;
  n.chatCount = 0;
  resetFlush();
  writeStatus("Connection Successful", 0);
  selectSocketEvents(socket, n.window, WM_NET_CLIENT, ENTRY_EVENTS);
}

void failed(Socket socket) {
  socketClose(socket);
  showMessageBox("Error on connection", "Error");
}

// The connect proper, once the address is known.
int connectTo(const SocketAddress& target) {
  NetParticipant& n = netParticipant;
  Socket socket = socketCreateFor(target);
  if (socket == NO_SOCKET) return CONNECT_NO_SOCKET;
  // Registered first, so that the outcome is reported to the window however soon it comes.
  selectSocketEvents(socket, n.window, WM_NET_CLIENT, SOCKET_EVENT_CONNECT);
  int started = socketConnectStart(socket, target, connectTimeoutMs);
  if (started == 0) {
    connected(socket);
    return CONNECT_OK;
  }
  if (started != SOCKET_ERROR_WOULD_BLOCK) {
    failed(socket);
    return CONNECT_FAILED;
  }
  n.connecting = socket;
  return CONNECT_PENDING;
}
}  // namespace

int startConnect(Window window, const char* address, int port) {
  NetParticipant& n = netParticipant;
  cancelConnect();
  if (n.serverMode == 1) stopListening();
  n.serverMode = 0;
  n.window = window;
  if (address && *address && !isNumericAddress(address) && port > 0 && port <= 65535) {
    auto job = std::make_shared<NameLookup>();
    job->host = address;
    job->port = port;
    auto* handed = new std::shared_ptr<NameLookup>(job);
    Socket done = startSocketJob(lookUp, handed);
    if (done != NO_SOCKET) {
      pendingLookup = job;
      lookupSocket = done;
      selectSocketEvents(done, window, WM_NET_RESOLVED, SOCKET_EVENT_READ | SOCKET_EVENT_CLOSE);
      return CONNECT_PENDING;
    }
    delete handed;  // no thread: the lookup is made here after all
  }
  SocketAddress target;
  if (!resolveAddress(address, port, &target)) {
    writeStatus("Address Lookup Unsuccessful", 0);
    return CONNECT_NO_ADDRESS;
  }
  return connectTo(target);
}

void finishLookup(Socket socket) {
  if (!pendingLookup || socket != lookupSocket) return;  // cancelled meanwhile
  std::shared_ptr<NameLookup> job = pendingLookup;
  int state = job->state.load(std::memory_order_acquire);
  if (state == LOOKING_UP) return;
  forgetLookup();
  if (state == NOT_FOUND) {
    writeStatus("Address Lookup Unsuccessful", 0);
    connectFinished(CONNECT_NO_ADDRESS);
    return;
  }
  int result = connectTo(job->address);
  if (result != CONNECT_PENDING) connectFinished(result);
}

void finishConnect(Socket socket, int error) {
  NetParticipant& n = netParticipant;
  if (socket == NO_SOCKET || socket != n.connecting) return;  // cancelled meanwhile
  n.connecting = NO_SOCKET;
  if (error != 0) {
    failed(socket);
    connectFinished(CONNECT_FAILED);
    return;
  }
  connected(socket);
  connectFinished(CONNECT_OK);
}

void cancelConnect() {
  NetParticipant& n = netParticipant;
  forgetLookup();
  if (n.connecting == NO_SOCKET) return;
  socketClose(n.connecting);
  n.connecting = NO_SOCKET;
}

bool connectPending() { return netParticipant.connecting != NO_SOCKET || pendingLookup != nullptr; }

void setConnectTimeout(int milliseconds) { connectTimeoutMs = milliseconds > 0 ? milliseconds : CONNECT_TIMEOUT_MS; }

void enterNetMode() {
  CurrentGame& g = currentGame;
  setComputerMode(COMPUTER_WHITE);  // while netGame is still 0: in net mode nothing changes it
  g.netGame = 1;
  // Nobody is seated until the server names the table's players.
  netParticipant.whiteSeated = netParticipant.blackSeated = false;
  g.netBothSeated = false;
  if (gameView().setTitle)
    gameView().setTitle(netParticipant.serverMode == 1 ? "Corvalith 3 Othello - NETGAME (Server)"
                                                       : "Corvalith 3 Othello - NETGAME");
  if (netView().enterNetMode) netView().enterNetMode();
}

// An open set-up dialog goes with net mode: nothing is left to answer it.
void leaveNetMode() {
  CurrentGame& g = currentGame;
  g.netGame = 0;
  closeSetupDialog();
  if (netView().leaveNetMode) netView().leaveNetMode();
  if (gameView().setTitle) gameView().setTitle("Corvalith 3 Othello ");
  closeAllConnections();
  setComputerMode(COMPUTER_OFF);
  refreshPlayerLabels();
}

int closeConnection(Socket socket) {
  if (socket == NO_SOCKET) {
    writeStatus("Not Connected", 0);
    return 2;
  }
  if (socketShutdownSend(socket) != 0) {
    writeStatus("Error on Socket shutdown", 0);
    return 2;
  }
  if (socketClose(socket) != 0) {
    writeStatus("Error Closing Socket", 0);
    return 2;
  }
  return 1;
}

void closeAllConnections() {
  NetParticipant& n = netParticipant;
  if (n.serverMode == 0) {
    // A peer that already reset the connection cannot be shut down; the socket is closed all the same.
    cancelConnect();
    // What the server has not taken yet gets one last chance to go before the shutdown.
    int error = 0;
    if (n.socket != NO_SOCKET) flushQueue(n.out, n.socket, &error);
    if (n.socket != NO_SOCKET && closeConnection(n.socket) != 1) socketClose(n.socket);
    n.socket = NO_SOCKET;
    n.receive.count = 0;
    n.out.clear();
    n.lettingGo = false;
    resetFlush();
    return;
  }
  stopListening();
  for (int e = 1; e < netServer.clientCount; ++e) {
    NetClient& c = netServer.clients[e];
    int error = 0;
    if (c.socket != NO_SOCKET && !c.lettingGo) flushQueue(c.out, c.socket, &error);
    if (closeConnection(c.socket) != 1 && c.socket != NO_SOCKET) socketClose(c.socket);
    c.socket = NO_SOCKET;
    c.receive.count = 0;
    c.out.clear();
    c.lettingGo = false;
  }
  resetFlush();
  netServer.clientCount = 0;
  n.serverMode = 0;
}

// The addresses of the machine's interfaces: resolving the host name gives only a loopback address on
// many systems.
void showLocalAddresses() {
  char name[80];
  if (!localHostName(name, sizeof name)) return;
  std::uint32_t addresses[16];
  int count = localAddresses(addresses, 16);
  if (count <= 0) return;
  writeStatus(localAddressText(addresses, count).c_str(), 0);
}

std::string localAddressText(const std::uint32_t* addresses, int count) {
  std::string text = "IP(s):\r\n";
  for (int i = 0; i < count; ++i) {
    char dotted[16];
    formatIPv4(addresses[i], dotted);
    text += dotted;
    text += "\r\n";
  }
  if (text.find("\r\n192.") != std::string::npos)
    text += "\r\nNote: if you're on a LAN, this IP given won't work for external connections.";
  return text;
}

}  // namespace corvo
