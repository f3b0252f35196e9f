#include "platform/qt/qt_socket_watch.h"

#include <set>

#include "platform/socket.h"

namespace corvo {

QtSocketWatch::QtSocketWatch() {
  deadline_.setSingleShot(true);
  deadline_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&deadline_, &QTimer::timeout, &context_, [this] {
    expireSocketDeadlines();
    resync();
  });
}

// At once, not later: a socket about to be closed must not stay watched under its number.
void QtSocketWatch::changed() { resync(); }

void QtSocketWatch::ready(int socket, bool readable, bool writable) { socketReady(socket, readable, writable); }

void QtSocketWatch::resync() {
  std::set<int> wanted;
  for (const SocketInterest& interest : socketInterests()) {
    wanted.insert(interest.socket);
    Notifiers& n = watched_[interest.socket];
    if (!n.read) {
      int socket = interest.socket;
      n.read = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
      n.write = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Write);
      QObject::connect(n.read.get(), &QSocketNotifier::activated, &context_, [this, socket] { ready(socket, true, false); });
      QObject::connect(n.write.get(), &QSocketNotifier::activated, &context_, [this, socket] { ready(socket, false, true); });
    }
    n.read->setEnabled(interest.read);
    n.write->setEnabled(interest.write);
  }
  // A socket number the system may hand out again is never left with an old notifier.
  for (auto i = watched_.begin(); i != watched_.end();) {
    if (wanted.count(i->first)) {
      ++i;
      continue;
    }
    // Possibly from inside the notifier's own signal: it is deleted once control is back in the loop.
    i->second.read->setEnabled(false);
    i->second.write->setEnabled(false);
    i->second.read.release()->deleteLater();
    i->second.write.release()->deleteLater();
    i = watched_.erase(i);
  }
  int wait = socketDeadlineMs();
  if (wait < 0)
    deadline_.stop();
  else
    deadline_.start(wait);
}

}  // namespace corvo
