#include "framework/ServerSocket.h"

#include "framework/Application.h"
#include "framework/TCPSocket.h"

#include <QNetworkInterface>
#include <QTcpServer>

#include <limits>
#include <unistd.h>

// Hands the descriptors it accepts to its ServerSocket: no QTcpSocket is made for them.
class ServerSocket::Server : public QTcpServer {
 public:
  explicit Server(ServerSocket* owner) : myOwner(owner) {}

 protected:
  void incomingConnection(qintptr descriptor) override { myOwner->incoming(descriptor); }

 private:
  ServerSocket* myOwner;
};

namespace {
// Accepting stops with no pending connection allowed; this many lets it run again.
constexpr int kAcceptBatch = 30;
}  // namespace

ServerSocket::ServerSocket(QObject* parent) : QObject(parent), myServer(std::make_unique<Server>(this)) {
  myYieldTimer.setSingleShot(true);
  connect(&myYieldTimer, &QTimer::timeout, this, &ServerSocket::admit);
}

ServerSocket::~ServerSocket() {
  StopListening();
  for (TCPSocket* socket = TCPSocket::firstOpen(); socket; socket = socket->nextOpen())
    if (socket->myListener == this)
      socket->myListener = nullptr;
}

bool ServerSocket::Listen() {
  if (myServer->isListening())
    return true;
  // Port 0 would bind some free port that no peer knows of.
  if (Port < 1 || Port > 65535) {
    myErrorString = QStringLiteral("the port must be a number from 1 to 65535");
    return false;
  }
  myServer->setListenBacklogSize(ListenBacklog);
  myServer->setMaxPendingConnections(kAcceptBatch);
  myAccepting = true;
  if (!myServer->listen(QHostAddress::Any, quint16(Port))) {
    myErrorString = myServer->errorString();
    return false;
  }
  refillPool();
  return true;
}

void ServerSocket::StopListening() {
  myServer->close();
  myYieldTimer.stop();
  // Accepted but never served: they go like those still in the kernel's queue.
  for (qintptr descriptor : myWaiting)
    ::close(int(descriptor));
  myWaiting.clear();
  myPool.clear();
  // Nobody waits for a place any more: the connections go on to their end.
  for (TCPSocket* socket = TCPSocket::firstOpen(); socket; socket = socket->nextOpen())
    if (socket->myListener == this && socket->myPendingEnd == TCPSocket::Displaced)
      socket->cancelEnd();
}

bool ServerSocket::IsListening() const { return myServer->isListening(); }

int ServerSocket::BoundPort() const { return myServer->serverPort(); }

QString ServerSocket::LocalAddress() {
  const auto addresses = QNetworkInterface::allAddresses();
  for (const QHostAddress& address : addresses) {
    if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
      return address.toString();
  }
  return QStringLiteral("127.0.0.1");
}

void ServerSocket::refillPool() {
  while (int(myPool.size()) < MinimumSocketsAvailable) {
    TCPSocket* socket = nullptr;
    Application::Guarded([&] { socket = AddSocket(); });
    if (!socket)
      return;
    myPool.emplace_back(socket);
  }
}

void ServerSocket::incoming(qintptr descriptor) {
  myWaiting.push_back(descriptor);
  admit();
}

void ServerSocket::admit() {
  if (myAdmitting)
    return;  // the loop below goes on with what changed
  myAdmitting = true;
  while (!myWaiting.empty() && myActive < MaximumSocketsConnected) {
    const qintptr descriptor = myWaiting.front();
    myWaiting.pop_front();
    place(descriptor);
  }
  // The place frees in a later turn, once the connection that gives way has ended.
  if (!myWaiting.empty())
    yieldOne();
  myAdmitting = false;
  setAccepting(myWaiting.empty());
}

void ServerSocket::yieldOne() {
  const qint64 now = TCPSocket::clock();
  TCPSocket* stalest = nullptr;
  qint64 soonest = std::numeric_limits<qint64>::max();
  for (TCPSocket* socket = TCPSocket::firstOpen(); socket; socket = socket->nextOpen()) {
    if (socket->myListener != this || socket->myClosed)
      continue;
    if (socket->endIsPending())
      return;  // one place is on its way; the next is asked for once it is taken
    const qint64 age = now - socket->myStartedAt;
    if (age < YieldAfterMilliseconds)
      soonest = qMin(soonest, YieldAfterMilliseconds - age);
    else if (!stalest || socket->myLastReceived < stalest->myLastReceived)
      stalest = socket;
  }
  if (!stalest) {
    if (soonest != std::numeric_limits<qint64>::max())
      myYieldTimer.start(int(soonest));
    return;
  }
  // Not here: the connection that gives way is processed as it stands, which may take long,
  // and one place at a time must leave the event loop to the others in between.
  stalest->endSoon(TCPSocket::Displaced);
}

void ServerSocket::place(qintptr descriptor) {
  if (myPool.empty())
    refillPool();
  if (myPool.empty()) {
    ::close(int(descriptor));
    return;
  }
  TCPSocket* socket = myPool.front().release();
  myPool.pop_front();
  ++myActive;
  socket->Attach(descriptor, this);
  refillPool();
}

void ServerSocket::connectionEnded() {
  --myActive;
  if (!myWaiting.empty())
    admit();
}

void ServerSocket::setAccepting(bool accepting) {
  if (accepting == myAccepting)
    return;
  myAccepting = accepting;
  // No pending connection allowed also ends the accepting loop that is running now.
  myServer->setMaxPendingConnections(accepting ? kAcceptBatch : 0);
  if (!myServer->isListening())
    return;
  if (accepting)
    myServer->resumeAccepting();
  else
    myServer->pauseAccepting();
}
