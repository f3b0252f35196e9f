#pragma once
// TCP over IPv4 and IPv6 with event notification as window messages. A socket registered with
// selectSocketEvents reports its events to a window as a posted message whose b is
// event | error << 16. Like the classic asynchronous sockets, a read event is reported again only after
// the program has received from the socket, an accept event only after it has accepted, and a write
// event only after a send took less than it was given (the socket's buffer filled); a close event comes
// once, after the data that arrived before it has been read, and a connect event once, when a connect
// started with socketConnectStart succeeds, fails or passes its deadline. The backend's event loop
// watches what socketInterests() lists and calls socketReady (the Qt backend through socket notifiers);
// pollSockets does both for loops without one. Only socketConnect and the name lookups block.
#include <cstdint>
#include <vector>

#include "platform/window.h"

namespace corvo {

using Socket = int;
constexpr Socket NO_SOCKET = -1;

enum : int {
  SOCKET_EVENT_READ = 1,
  SOCKET_EVENT_WRITE = 2,
  SOCKET_EVENT_ACCEPT = 8,
  SOCKET_EVENT_CONNECT = 0x10,
  SOCKET_EVENT_CLOSE = 0x20,
};

// Error codes, numbered as the network Parts report them.
enum : int {
  SOCKET_ERROR_WOULD_BLOCK = 10035,
  SOCKET_ERROR_NETWORK_DOWN = 10050,
  SOCKET_ERROR_ABORTED = 10053,  // failed or timed out
  SOCKET_ERROR_RESET = 10054,
  SOCKET_ERROR_ADDRESS_IN_USE = 10048,
  SOCKET_ERROR_REFUSED = 10061,
  SOCKET_ERROR_OTHER = 10000,  // plus the system's error number for anything else
};

constexpr int socketEvent(std::intptr_t b) { return static_cast<int>(b & 0xFFFF); }
constexpr int socketError(std::intptr_t b) { return static_cast<int>((b >> 16) & 0xFFFF); }

// NO_SOCKET on failure.
Socket socketCreateTcp();
// A server's socket: IPv6 that also takes IPv4 peers where the system has IPv6, else IPv4 alone.
Socket socketCreateListener();
// Binds to all local addresses and listens; 0 or an error code.
int socketListen(Socket socket, int port, int backlog);
// The local port (after socketListen with port 0); 0 on failure.
int socketLocalPort(Socket socket);
// NO_SOCKET when nothing is waiting or accepting failed.
Socket socketAccept(Socket listener);

// A dotted IPv4 address or a host name (first address). False when neither gives an address.
bool resolveIPv4(const char* address, std::uint32_t* hostOrder);
// Blocks until connected, refused or 20 seconds have passed (SOCKET_ERROR_ABORTED); 0 or an error code.
int socketConnect(Socket socket, std::uint32_t hostOrderAddress, int port);

// An address to connect to, IPv4 or IPv6 (the system's socket address, kept opaque).
struct SocketAddress {
  alignas(8) unsigned char bytes[128];
  int length = 0;  // 0: none
};
// A numeric address (dotted IPv4, or IPv6 without brackets) or a host name (its first IPv4 address,
// else its first), with the port. False when neither gives an address.
bool resolveAddress(const char* host, int port, SocketAddress* out);
// A dotted IPv4 or an IPv6 address, which resolveAddress takes without asking the resolver.
bool isNumericAddress(const char* host);
// A stream socket of the address's family; NO_SOCKET on failure.
Socket socketCreateFor(const SocketAddress& address);
// Starts connecting without waiting: 0 connected at once, SOCKET_ERROR_WOULD_BLOCK while it goes on
// (the registered socket reports SOCKET_EVENT_CONNECT with the outcome; after timeoutMs without one,
// SOCKET_ERROR_ABORTED), or an error code.
int socketConnectStart(Socket socket, const SocketAddress& address, int timeoutMs);

// Bytes sent (possibly fewer than length), or -1 with the error (SOCKET_ERROR_WOULD_BLOCK when the
// socket's buffer is full).
int socketSend(Socket socket, const void* data, int length, int* error);
// Bytes received, 0 when the peer closed, -1 with the error (SOCKET_ERROR_WOULD_BLOCK: nothing yet).
int socketReceive(Socket socket, void* data, int capacity, int* error);
// Caps what the system keeps unsent for the socket (it may keep up to twice as much); 0 or an error code.
int socketLimitSendBuffer(Socket socket, int bytes);
// 0 or an error code.
int socketShutdownSend(Socket socket);
// Also cancels its notifications. 0 or an error code.
int socketClose(Socket socket);

// events: SOCKET_EVENT_* bits; 0 cancels. Makes the socket non-blocking.
void selectSocketEvents(Socket socket, Window window, int message, int events);
// Posts the messages of every registered socket whose event is ready, waiting at most timeoutMs for
// one. Window thread. Returns the number of messages posted.
int pollSockets(int timeoutMs);
int registeredSocketCount();

// What the event loop watches now (it changes as events are reported and answered; the backend hears
// of every change through WindowSystem::socketsChanged).
struct SocketInterest {
  Socket socket;
  bool read;   // readable: data, a close, an error or a connection to accept
  bool write;  // writable: room to send, or a connect's outcome
};
std::vector<SocketInterest> socketInterests();
// The socket became readable or writable: posts the events that are due. Returns how many.
int socketReady(Socket socket, bool readable, bool writable);
// A write event is due within the time: if none is reported by then, one with SOCKET_ERROR_ABORTED
// is (a normal write event may still follow). 0 cancels.
void socketWriteDeadline(Socket socket, int milliseconds);
// Milliseconds until the nearest connect or write deadline (0: passed), -1 when none; and the reports of
// those that passed.
int socketDeadlineMs();
int expireSocketDeadlines();

// The local host name; false on failure.
bool localHostName(char* name, int capacity);
// The local IPv4 addresses (host order), loopback last; returns how many were stored.
int localAddresses(std::uint32_t* out, int capacity);
// "a.b.c.d" into out (at least 16 bytes).
void formatIPv4(std::uint32_t hostOrder, char* out);

}  // namespace corvo
