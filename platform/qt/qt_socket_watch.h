#pragma once
// Socket readiness from Qt's event loop: one read and one write notifier per socket the socket layer
// wants watched, enabled as its interests say, and a single-shot timer for the nearest connect
// deadline. Nothing polls.
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <map>
#include <memory>

namespace corvo {

class QtSocketWatch {
 public:
  QtSocketWatch();
  // The interests changed: the notifiers follow.
  void changed();

 private:
  struct Notifiers {
    std::unique_ptr<QSocketNotifier> read;
    std::unique_ptr<QSocketNotifier> write;
  };
  void resync();
  void ready(int socket, bool readable, bool writable);

  QObject context_;
  std::map<int, Notifiers> watched_;
  QTimer deadline_;
};

}  // namespace corvo
