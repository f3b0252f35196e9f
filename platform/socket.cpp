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

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/window_system.h"

namespace {
// The 127.0.0.0/8 network: every address in it is this host.
constexpr std::uint32_t LOOPBACK_NETWORK = 127;
constexpr int CONNECT_TIMEOUT_MS = 20000;

struct Registration {
  Socket socket;
  Window window;
  int message;
  int events;
  bool readReported;    // waiting for the program to receive
  bool acceptReported;  // waiting for the program to accept
  bool closeReported;
};

// The sockets that report to windows; window thread only.
struct SocketEventState {
  std::vector<Registration> registered;
};
SocketEventState socketEvents;

int errorCode(int error) {
  switch (error) {
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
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
      return SOCKET_ERROR_OTHER + error;
  }
}

Registration* findRegistration(Socket socket) {
  for (Registration& r : socketEvents.registered) {
    if (r.socket == socket) return &r;
  }
  return nullptr;
}

void report(Registration& r, int event, int error) {
  postMessage(r.window, r.message, r.socket, static_cast<std::intptr_t>(event | (error << 16)));
}
}  // namespace

Socket socketCreateTcp() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  return fd < 0 ? NO_SOCKET : fd;
}

int socketListen(Socket socket, int port, int backlog) {
  if (socket < 0 || port < 0 || port > 65535) return SOCKET_ERROR_OTHER + EINVAL;
  int yes = 1;
  // Lets a restarted server take its port at once; another live listener still refuses it.
  setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return errorCode(errno);
  if (::listen(socket, backlog) != 0) return errorCode(errno);
  return 0;
}

int socketLocalPort(Socket socket) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (socket < 0 || getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  return ntohs(address.sin_port);
}

Socket socketAccept(Socket listener) {
  if (Registration* r = findRegistration(listener)) r->acceptReported = false;
  int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  return fd < 0 ? NO_SOCKET : fd;
}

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
      socklen_t length = sizeof error;
      if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    }
  }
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
  ssize_t sent = ::send(socket, data, static_cast<std::size_t>(length), MSG_NOSIGNAL);
  if (sent < 0) {
    if (error) *error = errorCode(errno);
    return -1;
  }
  return static_cast<int>(sent);
}

int socketReceive(Socket socket, void* data, int capacity, int* error) {
  if (error) *error = 0;
  if (Registration* r = findRegistration(socket)) r->readReported = false;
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
  return static_cast<int>(got);
}

int socketShutdownSend(Socket socket) {
  if (socket < 0 || ::shutdown(socket, SHUT_WR) != 0) return errorCode(socket < 0 ? EBADF : errno);
  return 0;
}

int socketClose(Socket socket) {
  selectSocketEvents(socket, NO_WINDOW, 0, 0);
  if (socket < 0 || ::close(socket) != 0) return errorCode(socket < 0 ? EBADF : errno);
  return 0;
}

void selectSocketEvents(Socket socket, Window window, int message, int events) {
  std::erase_if(socketEvents.registered, [socket](const Registration& r) { return r.socket == socket; });
  if (socket >= 0 && events != 0 && window != NO_WINDOW) {
    int flags = fcntl(socket, F_GETFL, 0);
    if (flags >= 0) fcntl(socket, F_SETFL, flags | O_NONBLOCK);
    socketEvents.registered.push_back(Registration{socket, window, message, events, false, false, false});
  }
  if (windowSystem()) windowSystem()->socketsChanged();
}

int registeredSocketCount() { return static_cast<int>(socketEvents.registered.size()); }

int pollSockets(int timeoutMs) {
  std::vector<pollfd> watch;
  for (const Registration& r : socketEvents.registered) {
    bool wantsRead = (r.events & (SOCKET_EVENT_READ | SOCKET_EVENT_CLOSE)) && !r.readReported && !r.closeReported;
    bool wantsAccept = (r.events & SOCKET_EVENT_ACCEPT) && !r.acceptReported;
    if (wantsRead || wantsAccept) watch.push_back(pollfd{r.socket, POLLIN, 0});
  }
  if (watch.empty()) return 0;
  if (::poll(watch.data(), watch.size(), timeoutMs < 0 ? 0 : timeoutMs) <= 0) return 0;
  int posted = 0;
  for (const pollfd& p : watch) {
    if (!p.revents) continue;
    Registration* r = findRegistration(p.fd);
    if (!r) continue;
    if (r->events & SOCKET_EVENT_ACCEPT) {
      r->acceptReported = true;
      report(*r, SOCKET_EVENT_ACCEPT, 0);
      ++posted;
      continue;
    }
    // Data first; the close is reported once everything before it has been read.
    char probe;
    ssize_t n = ::recv(p.fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n > 0) {
      if (r->events & SOCKET_EVENT_READ) {
        r->readReported = true;
        report(*r, SOCKET_EVENT_READ, 0);
        ++posted;
      }
    } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
      int error = n == 0 ? 0 : errorCode(errno);
      r->closeReported = true;
      if (r->events & SOCKET_EVENT_CLOSE) {
        report(*r, SOCKET_EVENT_CLOSE, error);
        ++posted;
      }
    }
  }
  return posted;
}

bool localHostName(char* name, int capacity) {
  if (!name || capacity <= 0) return false;
  if (gethostname(name, static_cast<std::size_t>(capacity)) != 0) return false;
  name[capacity - 1] = 0;
  return true;
}

int localAddresses(std::uint32_t* out, int capacity) {
  ifaddrs* list = nullptr;
  if (!out || capacity <= 0 || getifaddrs(&list) != 0) return 0;
  int count = 0;
  bool loopback = false;
  for (ifaddrs* i = list; i; i = i->ifa_next) {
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
