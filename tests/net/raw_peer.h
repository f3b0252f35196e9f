#pragma once
// A remote participant that speaks raw frames over loopback TCP, for driving the server the way any
// peer could: well-formed, broken or hostile. Reads never block for long; every loop is bounded.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "net/net_frame.h"

using namespace corvo;

namespace net_test {

// Squares the play tests name (row * 8 + column).
constexpr int C3 = 18, D3 = 19, C4 = 26;

struct Frame {
  int type;
  std::string payload;  // the bytes between the type and the final 0
  int value() const { return payload.empty() ? 0 : static_cast<std::uint8_t>(payload[0]); }
};

inline std::string wire(const NetFrame& f) {
  return std::string(reinterpret_cast<const char*>(f.bytes), static_cast<std::size_t>(f.length));
}
inline std::string frameBytes(int type, const std::string& payload) { return wire(textFrame(type, payload)); }
inline std::string valueFrameBytes(int type, int value) { return wire(valueFrame(type, value)); }

// A move payload: colour, ClockField of the mover's seconds, column + 1, row + 1.
inline std::string movePayload(int colour, int seconds, int square) {
  std::uint8_t clock[3];
  encodeClockField(seconds, clock);
  return std::string{static_cast<char>(colour), static_cast<char>(clock[0]), static_cast<char>(clock[1]),
                     static_cast<char>(clock[2]), static_cast<char>(square % 8 + 1), static_cast<char>(square / 8 + 1)};
}

// A listening socket on a free loopback port; fd -1 on failure, *address where it listens.
inline int listenOnLoopback(int backlog, sockaddr_in* address) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  *address = sockaddr_in{};
  address->sin_family = AF_INET;
  address->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof *address;
  if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(address), sizeof *address) == 0 && ::listen(fd, backlog) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(address), &length) == 0)
    return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

// A loopback listening socket on a free port, for playing a server by hand (or, closed again, for a
// port where nobody answers).
class RawListener {
 public:
  RawListener() {
    sockaddr_in a;
    fd_ = listenOnLoopback(4, &a);
    if (fd_ >= 0) port_ = ntohs(a.sin_port);
  }
  RawListener(const RawListener&) = delete;
  RawListener& operator=(const RawListener&) = delete;
  ~RawListener() { close(); }
  int port() const { return port_; }
  // The connection waiting (at most waitMs), or -1.
  int accept(int waitMs = 2000) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, waitMs) <= 0) return -1;
    return ::accept(fd_, nullptr, nullptr);
  }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A loopback listener that never accepts, with its queue of waiting connections full: a connect to it
// neither succeeds nor fails until it times out (nothing leaves this machine).
class FullListener {
 public:
  FullListener() {
    sockaddr_in a;
    fd_ = listenOnLoopback(0, &a);
    if (fd_ < 0) return;
    port_ = ntohs(a.sin_port);
    for (int i = 0; i < 4; ++i) {
      int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
      fillers_.push_back(s);
    }
    ::usleep(50000);  // the handshakes that fit complete
  }
  FullListener(const FullListener&) = delete;
  FullListener& operator=(const FullListener&) = delete;
  ~FullListener() {
    for (int s : fillers_) ::close(s);
    if (fd_ >= 0) ::close(fd_);
  }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::vector<int> fillers_;
};

// The descriptors this process has open.
inline int openDescriptors() {
  int n = 0;
  for (int fd = 0; fd < 4096; ++fd)
    if (::fcntl(fd, F_GETFD) != -1) ++n;
  return n;
}

class RawPeer {
 public:
  RawPeer() = default;
  RawPeer(const RawPeer&) = delete;
  RawPeer& operator=(const RawPeer&) = delete;
  ~RawPeer() { close(); }

  bool connect(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      close();
      return false;
    }
    int yes = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    return true;
  }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  // A hard close: the server sees a reset.
  void reset() {
    if (fd_ < 0) return;
    linger l{1, 0};
    setsockopt(fd_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    close();
  }
  int fd() const { return fd_; }

  bool sendRaw(const std::string& bytes) {
    std::size_t done = 0;
    for (int round = 0; done < bytes.size() && round < 1000; ++round) {
      ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n < 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return done == bytes.size();
  }
  bool send(int type, const std::string& payload) { return sendRaw(frameBytes(type, payload)); }
  // Sends what the socket takes now of the bytes waiting in `out` (never blocks); false on an error.
  bool sendSome(std::string& out) {
    if (out.empty() || fd_ < 0) return true;
    ssize_t n = ::send(fd_, out.data(), out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) out.erase(0, static_cast<std::size_t>(n));
    return n >= 0 || errno == EAGAIN || errno == EWOULDBLOCK;
  }
  bool sendValue(int type, int value) { return sendRaw(valueFrameBytes(type, value)); }

  // Takes whatever has arrived (waiting at most waitMs for the first bytes) and splits it into frames.
  // False once the server closed the connection.
  bool drain(int waitMs = 0) {
    if (fd_ < 0) return false;
    for (int round = 0; round < 10000; ++round) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, round == 0 ? waitMs : 0) <= 0) break;
      char buffer[65536];
      ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) {
        closedByServer_ = true;
        break;
      }
      inbox_.append(buffer, static_cast<std::size_t>(n));
    }
    split();
    return !closedByServer_;
  }
  bool closedByServer() const { return closedByServer_; }

  std::vector<Frame>& frames() { return frames_; }
  std::vector<Frame> take() {
    std::vector<Frame> out;
    out.swap(frames_);
    return out;
  }
  // Frames of one type received so far (kept).
  std::vector<Frame> ofType(int type) const {
    std::vector<Frame> out;
    for (const Frame& f : frames_)
      if (f.type == type) out.push_back(f);
    return out;
  }
  // The first frame of the type, or type -1 when none came.
  Frame firstOf(int type) const {
    for (const Frame& f : frames_)
      if (f.type == type) return f;
    return Frame{-1, {}};
  }
  bool has(int type, const std::string& payload) const {
    for (const Frame& f : frames_)
      if (f.type == type && f.payload == payload) return true;
    return false;
  }
  std::size_t badFrames() const { return bad_; }

 private:
  void split() {
    for (;;) {
      if (inbox_.size() < 2) return;
      int length = decodeFrameLength(static_cast<std::uint8_t>(inbox_[0]), static_cast<std::uint8_t>(inbox_[1]));
      if (length < NET_FRAME_MIN || length > NET_FRAME_MAX) {
        ++bad_;
        inbox_.clear();
        return;
      }
      if (inbox_.size() < static_cast<std::size_t>(length)) return;
      frames_.push_back(Frame{static_cast<std::uint8_t>(inbox_[2]), inbox_.substr(3, static_cast<std::size_t>(length) - 4)});
      inbox_.erase(0, static_cast<std::size_t>(length));
    }
  }

  int fd_ = -1;
  bool closedByServer_ = false;
  std::string inbox_;
  std::vector<Frame> frames_;
  std::size_t bad_ = 0;
};

}  // namespace net_test
