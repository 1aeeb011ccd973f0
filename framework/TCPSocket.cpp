#include "framework/TCPSocket.h"

#include "framework/Application.h"
#include "framework/ServerSocket.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <limits>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

#if defined(MSG_NOSIGNAL)
constexpr int kSendFlags = MSG_NOSIGNAL | MSG_DONTWAIT;
#else
constexpr int kSendFlags = MSG_DONTWAIT;  // SO_NOSIGPIPE is set on the socket instead
#endif

bool wouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

}  // namespace

// Tells its connection that the descriptor is ready, without a signal in between.
class TCPSocket::Notifier : public QSocketNotifier {
 public:
  Notifier(qintptr descriptor, Type type, TCPSocket* owner) : QSocketNotifier(descriptor, type), myOwner(owner) {}

 protected:
  bool event(QEvent* event) override {
    if (event->type() != QEvent::SockAct && event->type() != QEvent::SockClose)
      return QSocketNotifier::event(event);
    if (type() == QSocketNotifier::Read)
      myOwner->readable();
    else
      myOwner->writable();
    return true;
  }

 private:
  TCPSocket* myOwner;
};

// The open connections of the process, in the order they opened; one timer serves all their time
// limits. Closed connections are deleted once the event that closed them is over. Open ones go
// with the application object.
class TCPSocket::Registry : public QObject {
 public:
  static Registry& instance() {
    if (!theRegistry)
      theRegistry = new Registry(QCoreApplication::instance());
    return *theRegistry;
  }
  static Registry* existing() { return theRegistry; }

  static qint64 now() {
    static QElapsedTimer clock;
    if (!clock.isValid())
      clock.start();
    return clock.elapsed();
  }

  TCPSocket* first() const { return myFirst; }

  void add(TCPSocket* socket) {
    socket->myPrevious = myLast;
    socket->myNext = nullptr;
    (myLast ? myLast->myNext : myFirst) = socket;
    myLast = socket;
    socket->myListed = true;
    scheduleFor(socket);
  }

  void remove(TCPSocket* socket) {
    if (!socket->myListed)
      return;
    (socket->myPrevious ? socket->myPrevious->myNext : myFirst) = socket->myNext;
    (socket->myNext ? socket->myNext->myPrevious : myLast) = socket->myPrevious;
    socket->myPrevious = socket->myNext = nullptr;
    socket->myListed = false;
  }

  void scheduleFor(const TCPSocket* socket) {
    qint64 due = 0;
    if (!dueAt(socket, due))
      return;
    if (myDeadline.isActive() && due >= myArmedFor)
      return;
    myArmedFor = due;
    myDeadline.start(int(qBound(qint64(0), due - now(), qint64(std::numeric_limits<int>::max()))));
  }

  void retire(TCPSocket* socket) {
    myRetired.push_back(socket);
    if (myPurgePosted)
      return;
    myPurgePosted = true;
    QMetaObject::invokeMethod(this, &Registry::purge, Qt::QueuedConnection);
  }

 private:
  explicit Registry(QObject* parent) : QObject(parent) {
    myDeadline.setSingleShot(true);
    connect(&myDeadline, &QTimer::timeout, this, &Registry::expire);
  }

  ~Registry() override {
    purge();
    while (TCPSocket* socket = myFirst) {
      remove(socket);
      socket->myListener = nullptr;
      delete socket;
    }
  }

  void purge() {
    myPurgePosted = false;
    const std::vector<TCPSocket*> retired = std::exchange(myRetired, {});
    for (TCPSocket* socket : retired)
      delete socket;
  }

  // When the connection is to end: at once once its end is known, else at its time limit.
  static bool dueAt(const TCPSocket* socket, qint64& due) {
    if (socket->endIsPending()) {
      due = 0;
      return true;
    }
    if (socket->myTimeLimit <= 0)
      return false;
    due = socket->myStartedAt + socket->myTimeLimit;
    return true;
  }

  // Ends the oldest connection that is due, and leaves the next to a later turn of the event
  // loop: ending one runs its handler on all it received, which may take long, and connections
  // that end together (at their time limit, giving way, closed by their peers at once) must not
  // hold the others up for all of theirs at once.
  void expire() {
    const qint64 time = now();
    TCPSocket* due = nullptr;
    for (TCPSocket* socket = myFirst; socket && !due; socket = socket->myNext) {
      qint64 at = 0;
      if (dueAt(socket, at) && at <= time)
        due = socket;
    }
    if (due)
      due->endWith(due->endIsPending() ? due->myPendingEnd : TimedOut);
    myDeadline.stop();
    for (TCPSocket* socket = myFirst; socket; socket = socket->myNext)
      scheduleFor(socket);
  }

  static inline QPointer<Registry> theRegistry;
  TCPSocket* myFirst = nullptr;
  TCPSocket* myLast = nullptr;
  QTimer myDeadline;
  qint64 myArmedFor = 0;
  std::vector<TCPSocket*> myRetired;
  bool myPurgePosted = false;
};

TCPSocket::TCPSocket() = default;

TCPSocket::~TCPSocket() {
  if (myListed)
    Registry::instance().remove(this);
  myReadNotifier.reset();
  myWriteNotifier.reset();
  if (myDescriptor >= 0)
    ::close(int(myDescriptor));
}

TCPSocket* TCPSocket::firstOpen() {
  const Registry* registry = Registry::existing();
  return registry ? registry->first() : nullptr;
}

qint64 TCPSocket::clock() { return Registry::now(); }

void TCPSocket::Attach(qintptr descriptor, ServerSocket* listener) {
  myDescriptor = descriptor;
  myListener = listener;
  myStartedAt = myLastReceived = Registry::now();
#if !defined(MSG_NOSIGNAL) && defined(SO_NOSIGPIPE)
  const int on = 1;
  ::setsockopt(int(descriptor), SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
#endif
  Registry::instance().add(this);
  myReadNotifier = std::make_unique<Notifier>(descriptor, QSocketNotifier::Read, this);
}

void TCPSocket::endSoon(int code) {
  myPendingEnd = code;
  if (myReadNotifier)
    myReadNotifier->setEnabled(false);  // what comes now is not part of the text any more
  Registry::instance().scheduleFor(this);
}

void TCPSocket::cancelEnd() {
  myPendingEnd = 0;
  if (myClosed || !myReadNotifier)
    return;
  if (myInHandler)
    myReadDeferred = true;  // handle turns reading on again once the handler is over
  else
    myReadNotifier->setEnabled(true);
}

void TCPSocket::SetTimeLimit(int milliseconds) {
  myTimeLimit = qMax(0, milliseconds);
  if (myListed)
    Registry::instance().scheduleFor(this);
}

QByteArray TCPSocket::ReadAll() { return std::exchange(myInput, QByteArray()); }

void TCPSocket::Write(const QByteArray& bytes) {
  if (!IsConnected() || bytes.isEmpty())
    return;
  myOutput += bytes;
  sendPending();
}

void TCPSocket::sendPending() {
  while (!myOutput.isEmpty()) {
    const ssize_t sent = ::send(int(myDescriptor), myOutput.constData(), size_t(myOutput.size()), kSendFlags);
    if (sent == myOutput.size()) {
      myOutput.clear();
      break;
    }
    if (sent > 0) {
      myOutput.remove(0, qsizetype(sent));
      continue;
    }
    if (sent < 0 && wouldBlock(errno)) {
      if (!myWriteNotifier)
        myWriteNotifier = std::make_unique<Notifier>(myDescriptor, QSocketNotifier::Write, this);
      myWriteNotifier->setEnabled(true);
      return;
    }
    myOutput.clear();  // the peer is gone: nobody to send to
  }
  if (myWriteNotifier)
    myWriteNotifier->setEnabled(false);
}

void TCPSocket::Close() {
  if (myClosed)
    return;
  myClosed = true;
  if (myDescriptor < 0)
    return;
  myReadNotifier->setEnabled(false);
  if (myOutput.isEmpty())
    finish();
  // otherwise writable() closes once the rest is sent
}

void TCPSocket::readable() {
  if (myInHandler) {
    // A nested event loop inside our own handler: read again once the handler is done.
    myReadNotifier->setEnabled(false);
    myReadDeferred = true;
    return;
  }
  if (myClosed)
    return;
  // The event loop runs on one thread and the bytes are copied out before any handler runs.
  static char buffer[64 * 1024];
  const ssize_t received = ::recv(int(myDescriptor), buffer, sizeof buffer, MSG_DONTWAIT);
  if (received > 0) {
    myLastReceived = Registry::now();
    myInput.append(buffer, qsizetype(received));
    handle(&TCPSocket::DataAvailable);
    return;
  }
  if (received < 0 && wouldBlock(errno))
    return;
  // 0: the peer ended its sending side, and may still read an answer.
  endSoon(received == 0 ? LostConnection : errno);
}

void TCPSocket::writable() {
  sendPending();
  if (myClosed && myOutput.isEmpty())
    finish();
}

void TCPSocket::endWith(int code) {
  if (myClosed) {
    finish();  // it was waiting to send its last bytes: give them up
    return;
  }
  myLastErrorCode = code;
  myPendingEnd = 0;
  handle(&TCPSocket::Error);
  Close();
}

void TCPSocket::handle(void (TCPSocket::*handler)()) {
  if (myInHandler) {
    Application::Guarded([&] { (this->*handler)(); });
    return;
  }
  myInHandler = true;
  Application::Guarded([&] { (this->*handler)(); });
  myInHandler = false;
  if (myDescriptor < 0) {
    Registry::instance().retire(this);  // closed by the handler
    return;
  }
  if (myReadDeferred && !myClosed && myPendingEnd == 0) {
    myReadDeferred = false;
    myReadNotifier->setEnabled(true);
  }
}

void TCPSocket::finish() {
  if (myDescriptor < 0)
    return;
  myClosed = true;
  myReadNotifier->setEnabled(false);
  if (myWriteNotifier)
    myWriteNotifier->setEnabled(false);
  ::close(int(myDescriptor));
  myDescriptor = -1;
  Registry& registry = Registry::instance();
  registry.remove(this);
  ServerSocket* listener = std::exchange(myListener, nullptr);
  if (!myInHandler)
    registry.retire(this);  // otherwise the handler's end retires it
  if (listener)
    listener->connectionEnded();
}
