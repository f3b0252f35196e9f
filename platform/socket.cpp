/*
 * Offers TCP sockets over the POSIX calls and turns their readiness into messages posted to
 * windows. selectSocketEvents registers a socket, socketInterests lists what is to be watched for
 * it, and socketReady posts the events that are due. A read or accept event is posted once and
 * then held back until socketReceive or socketAccept arms it again. Connects under way and timed
 * writes carry deadlines, which socketDeadlineMs measures and expireSocketDeadlines enforces;
 * pollSockets runs the whole cycle. The shared state is socketEvents, and interestChanged tells
 * the window system when the watched set may differ.
 */
#include "platform/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/window_system.h"

namespace corvo {

namespace {
// The 127.0.0.0/8 network: every address in it is this host.
constexpr std::uint32_t LOOPBACK_NETWORK = 127;
// Bounds socketConnect; socketConnectStart takes its limit from the caller.
constexpr int CONNECT_TIMEOUT_MS = 20000;

using SteadyClock = std::chrono::steady_clock;

// What one socket reports and to which window. selectSocketEvents erases the old entry before
// adding another, so a socket has at most one. The flags record what was already posted or is
// still owed, and socketInterests derives the watched directions from them.
struct Registration {
  Socket socket;
  Window window;
  int message;
  int events;
  bool readReported = false;    // waiting for the program to receive
  bool acceptReported = false;  // waiting for the program to accept
  // Stays set for the life of the registration; a new registration starts with it clear.
  bool closeReported = false;
  bool writeWanted = false;     // a send fell short: report when there is room again
  bool connecting = false;      // a connect started and not yet reported
  bool writeTimed = false;      // a write event is due by writeDeadline, or one with an error comes
  SteadyClock::time_point writeDeadline{};
};

// Kept apart from Registration so that a connect started before its socket is registered is still
// known when selectSocketEvents is called.
struct PendingConnect {
  Socket socket;
  SteadyClock::time_point deadline;
};

// The sockets that report to windows and the connects under way; window thread only.
struct SocketEventState {
  std::vector<Registration> registered;
  std::vector<PendingConnect> connects;
};
SocketEventState socketEvents;

void interestChanged() {
  if (windowSystem()) windowSystem()->socketsChanged();
}

// Sets a flag the watched interests depend on, telling the backend only when it changed.
void setFlag(bool& flag, bool value) {
  if (flag == value) return;
  flag = value;
  interestChanged();
}

bool connectPending(Socket socket) {
  return std::any_of(socketEvents.connects.begin(), socketEvents.connects.end(),
                     [socket](const PendingConnect& c) { return c.socket == socket; });
}
void forgetConnect(Socket socket) {
  std::erase_if(socketEvents.connects, [socket](const PendingConnect& c) { return c.socket == socket; });
}

int errorCode(int error) {
  switch (error) {
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    // Where both names have the same value, a second case label for it would not compile.
    case EWOULDBLOCK:
#endif
    case EINPROGRESS:
      return SOCKET_ERROR_WOULD_BLOCK;
    case ENETDOWN:
    case ENETUNREACH:
    case EHOSTUNREACH:
      return SOCKET_ERROR_NETWORK_DOWN;
    case ECONNABORTED:
    case ETIMEDOUT:
    case EPIPE:
      return SOCKET_ERROR_ABORTED;
    case ECONNRESET:
      return SOCKET_ERROR_RESET;
    case EADDRINUSE:
      return SOCKET_ERROR_ADDRESS_IN_USE;
    case ECONNREFUSED:
      return SOCKET_ERROR_REFUSED;
    default:
      // An unmapped errno stays recoverable as the offset from SOCKET_ERROR_OTHER.
      return SOCKET_ERROR_OTHER + error;
  }
}

// The pointer leads into the registered vector, so it must not be used after selectSocketEvents or
// socketClose has changed that vector.
Registration* findRegistration(Socket socket) {
  for (Registration& r : socketEvents.registered) {
    if (r.socket == socket) return &r;
  }
  return nullptr;
}

// Packs both values into one message argument: the event in the low 16 bits, the translated error
// above them, 0 for success.
void report(Registration& r, int event, int error) {
  postMessage(r.window, r.message, r.socket, static_cast<std::intptr_t>(event | (error << 16)));
}
}  // namespace

Socket socketCreateTcp() {
  // Close-on-exec keeps the descriptor from leaking into programs this process starts.
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  return fd < 0 ? NO_SOCKET : fd;
}

Socket socketCreateListener() {
  int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0) {
    int no = 0;
    // One socket for both families: a "[v6]:port" address and a dotted one reach the same server.
    if (setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &no, sizeof no) == 0) return fd;
    ::close(fd);
  }
  // Reached when the host has no IPv6 or cannot accept both families on one socket; the listener
  // then serves IPv4 alone.
  return socketCreateTcp();
}

int socketListen(Socket socket, int port, int backlog) {
  // Port 0 is allowed: the system picks a free port, which socketLocalPort returns afterwards.
  if (socket < 0 || port < 0 || port > 65535) return SOCKET_ERROR_OTHER + EINVAL;
  int yes = 1;
  // Lets a restarted server take its port at once; another live listener still refuses it.
  setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  // socketCreateListener may have returned either family, and bind needs an address of the
  // matching one. IPv4 stands if the query fails.
  int domain = AF_INET;
  socklen_t domainLength = sizeof domain;
  getsockopt(socket, SOL_SOCKET, SO_DOMAIN, &domain, &domainLength);
  int bound;
  if (domain == AF_INET6) {
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_port = htons(static_cast<std::uint16_t>(port));
    address.sin6_addr = in6addr_any;
    bound = ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
  } else {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    bound = ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
  }
  if (bound != 0) return errorCode(errno);
  if (::listen(socket, backlog) != 0) return errorCode(errno);
  return 0;
}

int socketLocalPort(Socket socket) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (socket < 0 || getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
  return ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
}

Socket socketAccept(Socket listener) {
  // Cleared whether or not the accept succeeds, as the listener would otherwise stay unwatched. If
  // more connections wait, the next pass posts another event.
  if (Registration* r = findRegistration(listener)) setFlag(r->acceptReported, false);
  int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  return fd < 0 ? NO_SOCKET : fd;
}

// Dotted text is converted without asking the resolver. For a name, the first IPv4 address found
// is taken; on failure hostOrder is left untouched.
bool resolveIPv4(const char* address, std::uint32_t* hostOrder) {
  if (!address || !*address || !hostOrder) return false;
  in_addr dotted{};
  if (inet_pton(AF_INET, address, &dotted) == 1) {
    *hostOrder = ntohl(dotted.s_addr);
    return true;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(address, nullptr, &hints, &found) != 0 || !found) return false;
  *hostOrder = ntohl(reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
  freeaddrinfo(found);
  return true;
}

bool isNumericAddress(const char* host) {
  in_addr v4{};
  in6_addr v6{};
  return host && (inet_pton(AF_INET, host, &v4) == 1 || inet_pton(AF_INET6, host, &v6) == 1);
}

bool resolveAddress(const char* host, int port, SocketAddress* out) {
  if (!host || !*host || !out || port <= 0 || port > 65535) return false;
  // A lookup that fails from here on leaves length 0, which socketCreateFor and socketConnectStart
  // refuse.
  out->length = 0;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  // Numbers are taken as they stand; only a name asks the resolver.
  if (isNumericAddress(host)) hints.ai_flags = AI_NUMERICHOST;
  // Room for the five digits of 65535 and the terminator.
  char service[8];
  std::snprintf(service, sizeof service, "%d", port);
  addrinfo* found = nullptr;
  if (getaddrinfo(host, service, &hints, &found) != 0 || !found) return false;
  // A name's IPv4 address first, where it has one: servers listen on IPv4.
  addrinfo* chosen = found;
  for (addrinfo* i = found; i; i = i->ai_next)
    if (i->ai_family == AF_INET) {
      chosen = i;
      break;
    }
  // The address is copied out because freeaddrinfo releases the whole list, including the chosen
  // entry.
  bool ok = chosen->ai_addrlen <= sizeof out->bytes;
  if (ok) {
    std::memcpy(out->bytes, chosen->ai_addr, chosen->ai_addrlen);
    out->length = static_cast<int>(chosen->ai_addrlen);
  }
  freeaddrinfo(found);
  return ok;
}

Socket socketCreateFor(const SocketAddress& address) {
  if (address.length < static_cast<int>(sizeof(sa_family_t))) return NO_SOCKET;
  sa_family_t family;
  // The length test above ensures that the family field was filled in. It selects an IPv4 or IPv6
  // socket to match the address.
  std::memcpy(&family, address.bytes, sizeof family);
  int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  return fd < 0 ? NO_SOCKET : fd;
}

// Returns 0 when connected at once, and then posts no event. SOCKET_ERROR_WOULD_BLOCK means the
// outcome comes later as a connect event, if the socket is registered for it. The socket stays
// non-blocking either way.
int socketConnectStart(Socket socket, const SocketAddress& address, int timeoutMs) {
  if (socket < 0 || address.length <= 0) return SOCKET_ERROR_OTHER + EINVAL;
  int flags = fcntl(socket, F_GETFL, 0);
  if (flags < 0 || fcntl(socket, F_SETFL, flags | O_NONBLOCK) != 0) return errorCode(errno);
  int result = ::connect(socket, reinterpret_cast<const sockaddr*>(address.bytes), static_cast<socklen_t>(address.length));
  if (result == 0) {
    int yes = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    return 0;
  }
  // An interrupted connect goes on in the background, as one in progress does.
  if (errno != EINPROGRESS && errno != EINTR) return errorCode(errno);
  // Replaces an earlier entry, so that a socket never has two deadlines.
  forgetConnect(socket);
  socketEvents.connects.push_back(PendingConnect{socket, SteadyClock::now() + std::chrono::milliseconds(timeoutMs)});
  // A socket registered later gets this flag from selectSocketEvents, which looks for the pending
  // connect.
  if (Registration* r = findRegistration(socket)) setFlag(r->connecting, (r->events & SOCKET_EVENT_CONNECT) != 0);
  interestChanged();
  return SOCKET_ERROR_WOULD_BLOCK;
}

int socketConnect(Socket socket, std::uint32_t hostOrderAddress, int port) {
  if (socket < 0 || port <= 0 || port > 65535) return SOCKET_ERROR_OTHER + EINVAL;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(hostOrderAddress);
  // Blocking for the caller, but bounded: an unreachable host gives up after about the time the
  // classic socket layer waited, instead of the system's minutes.
  int flags = fcntl(socket, F_GETFL, 0);
  if (flags < 0 || fcntl(socket, F_SETFL, flags | O_NONBLOCK) != 0) return errorCode(errno);
  int result = ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
  int error = result == 0 ? 0 : errno;
  if (result != 0 && error == EINPROGRESS) {
    pollfd wait{socket, POLLOUT, 0};
    int ready;
    do {
      ready = ::poll(&wait, 1, CONNECT_TIMEOUT_MS);
    } while (ready < 0 && errno == EINTR);
    if (ready == 0) {
      error = ETIMEDOUT;
    } else if (ready < 0) {
      error = errno;
    } else {
      // Poll reports a failed connect as ready too; SO_ERROR tells the two apart, with 0 for
      // success.
      socklen_t length = sizeof error;
      if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    }
  }
  // Restores the caller's blocking mode before the result is looked at, so success and failure
  // both leave it as it was.
  fcntl(socket, F_SETFL, flags);
  if (error != 0) return errorCode(error);
  int yes = 1;
  // Frames are small and answered at once: do not hold them back.
  setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  return 0;
}

int socketSend(Socket socket, const void* data, int length, int* error) {
  if (error) *error = 0;
  if (socket < 0 || length < 0 || (!data && length > 0)) {
    if (error) *error = SOCKET_ERROR_OTHER + EINVAL;
    return -1;
  }
  ssize_t sent;
  do {
    // Without MSG_NOSIGNAL, sending to a closed connection would raise SIGPIPE, which ends the
    // process by default. Now it returns EPIPE, reported as SOCKET_ERROR_ABORTED.
    sent = ::send(socket, data, static_cast<std::size_t>(length), MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  int code = sent < 0 ? errorCode(errno) : 0;
  // If 3000 of 8000 bytes fit, the call returns 3000 and asks for a write event; the caller keeps
  // the other 5000 and sends them then. A send that finds no room at all returns -1 and asks for
  // the same event.
  if ((sent >= 0 && sent < length) || code == SOCKET_ERROR_WOULD_BLOCK) {
    if (Registration* r = findRegistration(socket)) setFlag(r->writeWanted, true);
  }
  if (sent < 0) {
    if (error) *error = code;
    return -1;
  }
  return static_cast<int>(sent);
}

int socketReceive(Socket socket, void* data, int capacity, int* error) {
  if (error) *error = 0;
  // Arms the read event again before reading. Bytes left behind by a small buffer keep the socket
  // readable, so another event follows without the program draining it.
  if (Registration* r = findRegistration(socket)) setFlag(r->readReported, false);
  if (socket < 0 || capacity < 0 || (!data && capacity > 0)) {
    if (error) *error = SOCKET_ERROR_OTHER + EINVAL;
    return -1;
  }
  if (capacity == 0) return 0;
  ssize_t got;
  do {
    got = ::recv(socket, data, static_cast<std::size_t>(capacity), 0);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    if (error) *error = errorCode(errno);
    return -1;
  }
  // For a nonzero capacity, 0 means that the peer has finished sending.
  return static_cast<int>(got);
}

int socketLimitSendBuffer(Socket socket, int bytes) {
  // A negative socket makes no system call, so errno would be stale; EBADF stands in for it.
  if (socket < 0 || setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes) != 0) return errorCode(socket < 0 ? EBADF : errno);
  return 0;
}

// The peer sees the end of the stream, while this side can go on receiving.
int socketShutdownSend(Socket socket) {
  if (socket < 0 || ::shutdown(socket, SHUT_WR) != 0) return errorCode(socket < 0 ? EBADF : errno);
  return 0;
}

int socketClose(Socket socket) {
  // The bookkeeping goes before the descriptor: the system may give the same number to the next
  // socket, which would inherit the old deadline and registration.
  forgetConnect(socket);
  selectSocketEvents(socket, NO_WINDOW, 0, 0);
  if (socket < 0 || ::close(socket) != 0) return errorCode(socket < 0 ? EBADF : errno);
  return 0;
}

void selectSocketEvents(Socket socket, Window window, int message, int events) {
  // A send that fell short is owed its write event under the new registration too: nothing else would
  // ask for it again. Read and accept events are reported afresh.
  Registration* old = findRegistration(socket);
  bool writeWanted = old && old->writeWanted;
  bool writeTimed = old && old->writeTimed;
  SteadyClock::time_point writeDeadline = old ? old->writeDeadline : SteadyClock::time_point{};
  // The old pointer dangles after this erase, which is why its values were copied first.
  std::erase_if(socketEvents.registered, [socket](const Registration& r) { return r.socket == socket; });
  if (socket >= 0 && events != 0 && window != NO_WINDOW) {
    // Watching needs a non-blocking socket, and the mode remains after the registration is
    // removed.
    int flags = fcntl(socket, F_GETFL, 0);
    if (flags >= 0) fcntl(socket, F_SETFL, flags | O_NONBLOCK);
    Registration r{socket, window, message, events};
    r.writeWanted = writeWanted;
    r.writeTimed = writeTimed;
    r.writeDeadline = writeDeadline;
    r.connecting = (events & SOCKET_EVENT_CONNECT) && connectPending(socket);
    socketEvents.registered.push_back(r);
  }
  interestChanged();
}

int registeredSocketCount() { return static_cast<int>(socketEvents.registered.size()); }

std::vector<SocketInterest> socketInterests() {
  std::vector<SocketInterest> out;
  for (const Registration& r : socketEvents.registered) {
    // A close shows up as readability, so either event needs the read side. Once an event is
    // posted the side is dropped, since a readable socket would otherwise wake the loop again and
    // again until the program receives.
    bool read = (r.events & (SOCKET_EVENT_READ | SOCKET_EVENT_CLOSE)) && !r.readReported && !r.closeReported &&
                !r.connecting;
    // A listener has its own flag, which replaces the test above.
    if (r.events & SOCKET_EVENT_ACCEPT) read = !r.acceptReported;
    // A finished connect shows as writable. Otherwise room is watched for just after a short send,
    // because an idle socket is nearly always writable and would keep the loop busy.
    bool write = r.connecting || ((r.events & SOCKET_EVENT_WRITE) && r.writeWanted && !r.closeReported);
    if (read || write) out.push_back(SocketInterest{r.socket, read, write});
  }
  return out;
}

// Returns the number of messages posted. A connect under way is settled first and alone; read and
// write events wait for a later pass.
int socketReady(Socket socket, bool readable, bool writable) {
  Registration* r = findRegistration(socket);
  if (!r) return 0;
  if (r->connecting) {
    if (!writable && !readable) return 0;
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    // Removing the deadline keeps expireSocketDeadlines from posting a second connect event for
    // the same attempt.
    forgetConnect(socket);
    setFlag(r->connecting, false);
    if (error == 0) {
      int yes = 1;
      // Frames are small and answered at once: do not hold them back.
      setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    }
    report(*r, SOCKET_EVENT_CONNECT, error == 0 ? 0 : errorCode(error));
    return 1;
  }
  int posted = 0;
  if (writable && r->writeWanted && (r->events & SOCKET_EVENT_WRITE)) {
    setFlag(r->writeWanted, false);
    // The write event has come in time, so its deadline no longer applies.
    r->writeTimed = false;
    report(*r, SOCKET_EVENT_WRITE, 0);
    ++posted;
  }
  if (!readable) return posted;
  if (r->events & SOCKET_EVENT_ACCEPT) {
    if (r->acceptReported) return posted;
    setFlag(r->acceptReported, true);
    report(*r, SOCKET_EVENT_ACCEPT, 0);
    return posted + 1;
  }
  if (r->readReported || r->closeReported) return posted;
  // Data first; the close is reported once everything before it has been read.
  char probe;
  // Peeking leaves the byte for the program. A positive result is data, 0 the peer's end of
  // stream, and an error other than would-block or interrupted counts as a close.
  ssize_t n = ::recv(socket, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
  if (n > 0) {
    if (r->events & SOCKET_EVENT_READ) {
      setFlag(r->readReported, true);
      report(*r, SOCKET_EVENT_READ, 0);
      ++posted;
    }
  } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
    int error = n == 0 ? 0 : errorCode(errno);
    // Set even if the program did not ask for close events, because an ended stream stays readable
    // and would be watched forever.
    setFlag(r->closeReported, true);
    if (r->events & SOCKET_EVENT_CLOSE) {
      report(*r, SOCKET_EVENT_CLOSE, error);
      ++posted;
    }
  }
  return posted;
}

// Zero or less cancels the deadline. It belongs to the registration, so an unregistered socket is
// ignored, and selectSocketEvents carries it over to a replacement.
void socketWriteDeadline(Socket socket, int milliseconds) {
  Registration* r = findRegistration(socket);
  if (!r) return;
  r->writeTimed = milliseconds > 0;
  r->writeDeadline = SteadyClock::now() + std::chrono::milliseconds(milliseconds);
  interestChanged();
}

// Returns -1 when nothing is timed and 0 when a deadline has passed.
int socketDeadlineMs() {
  bool any = !socketEvents.connects.empty();
  // The default time point lies before any real deadline and would win each comparison, so any
  // records whether nearest holds a real one yet.
  auto nearest = any ? socketEvents.connects.front().deadline : SteadyClock::time_point{};
  for (const PendingConnect& c : socketEvents.connects) nearest = std::min(nearest, c.deadline);
  for (const Registration& r : socketEvents.registered) {
    if (!r.writeTimed) continue;
    nearest = any ? std::min(nearest, r.writeDeadline) : r.writeDeadline;
    any = true;
  }
  if (!any) return -1;
  // Rounded up: a wait that ends a hair early would find the deadline not yet passed and spin.
  auto left = std::chrono::ceil<std::chrono::milliseconds>(nearest - SteadyClock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(left);
}

int expireSocketDeadlines() {
  const auto now = SteadyClock::now();
  // Collected first, because forgetConnect erases from the vector being walked.
  std::vector<Socket> passed;
  for (const PendingConnect& c : socketEvents.connects)
    if (c.deadline <= now) passed.push_back(c.socket);
  int posted = 0;
  for (Socket s : passed) {
    forgetConnect(s);
    Registration* r = findRegistration(s);
    // A connect that no registration waits for is dropped without a message.
    if (!r || !r->connecting) continue;
    setFlag(r->connecting, false);
    report(*r, SOCKET_EVENT_CONNECT, SOCKET_ERROR_ABORTED);
    ++posted;
  }
  for (Registration& r : socketEvents.registered) {
    if (!r.writeTimed || r.writeDeadline > now) continue;
    // Makes the timeout fire once. writeWanted is untouched, so an ordinary write event can still
    // follow when room appears.
    r.writeTimed = false;
    report(r, SOCKET_EVENT_WRITE, SOCKET_ERROR_ABORTED);
    ++posted;
  }
  return posted;
}

// Waits at most timeoutMs, with a negative value meaning no wait, and returns the number of
// messages posted. With no socket to watch it sleeps only if a deadline is pending.
int pollSockets(int timeoutMs) {
  std::vector<pollfd> watch;
  for (const SocketInterest& i : socketInterests())
    watch.push_back(pollfd{i.socket, static_cast<short>((i.read ? POLLIN : 0) | (i.write ? POLLOUT : 0)), 0});
  int wait = timeoutMs < 0 ? 0 : timeoutMs;
  int deadline = socketDeadlineMs();
  // With a timeout of 500 and a deadline in 120 milliseconds, the wait is 120, so the expiry is
  // posted on time.
  if (deadline >= 0) wait = std::min(wait, deadline);
  int posted = 0;
  if (!watch.empty() && ::poll(watch.data(), watch.size(), wait) > 0) {
    for (const pollfd& p : watch) {
      if (!p.revents) continue;
      // Poll returns these conditions unasked. Treating them as both readable and writable lets
      // socketReady reach the call that yields the actual error.
      bool failed = p.revents & (POLLERR | POLLHUP);
      posted += socketReady(p.fd, (p.revents & POLLIN) || failed, (p.revents & POLLOUT) || failed);
    }
  } else if (watch.empty() && deadline > 0 && wait > 0) {
    ::poll(nullptr, 0, wait);
  }
  // Runs after the ready sockets, so a connect that finished in this pass is reported with its
  // real outcome, even at its deadline.
  return posted + expireSocketDeadlines();
}

bool localHostName(char* name, int capacity) {
  if (!name || capacity <= 0) return false;
  if (gethostname(name, static_cast<std::size_t>(capacity)) != 0) return false;
  // A truncated name may arrive without a terminator.
  name[capacity - 1] = 0;
  return true;
}

// Fills out with IPv4 addresses in host order and returns how many were written, at most capacity.
int localAddresses(std::uint32_t* out, int capacity) {
  ifaddrs* list = nullptr;
  if (!out || capacity <= 0 || getifaddrs(&list) != 0) return 0;
  int count = 0;
  bool loopback = false;
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    // An interface without an address has a null pointer here.
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
    std::uint32_t a = ntohl(reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr);
    if ((a >> 24) == LOOPBACK_NETWORK) {
      loopback = true;
      continue;
    }
    if (count < capacity) out[count++] = a;
  }
  freeifaddrs(list);
  if (loopback && count < capacity) out[count++] = 0x7F000001u;
  return count;
}

void formatIPv4(std::uint32_t a, char* out) {
  std::snprintf(out, 16, "%u.%u.%u.%u", (a >> 24) & 255u, (a >> 16) & 255u, (a >> 8) & 255u, a & 255u);
}

}  // namespace corvo
