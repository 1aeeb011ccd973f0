#include "framework/ServerSocket.h"

#include "framework/Application.h"
#include "framework/TCPSocket.h"

#include <QCoreApplication>
#include <QNetworkInterface>
#include <QPointer>
#include <QTcpSocket>

namespace {

// The owner of the connections that listeners have handed out, so that any still open go with
// the application. Not the application object itself: every child joining and leaving it costs
// events on the application, and under a burst of connections that showed as longer stalls.
QObject* openConnections() {
  static QPointer<QObject> holder;
  if (!holder)
    holder = new QObject(QCoreApplication::instance());
  return holder.data();
}

}  // namespace

ServerSocket::ServerSocket(QObject* parent) : QObject(parent) {
  connect(&myServer, &QTcpServer::newConnection, this, &ServerSocket::acceptPending);
}

ServerSocket::~ServerSocket() {
  StopListening();
}

bool ServerSocket::Listen() {
  if (myServer.isListening())
    return true;
  // Port 0 would bind some free port that no peer knows of.
  if (Port < 1 || Port > 65535) {
    myErrorString = QStringLiteral("the port must be a number from 1 to 65535");
    return false;
  }
  myServer.setMaxPendingConnections(qMax(30, MinimumSocketsAvailable));
  if (!myServer.listen(QHostAddress::Any, quint16(Port))) {
    myErrorString = myServer.errorString();
    return false;
  }
  refillPool();
  return true;
}

void ServerSocket::StopListening() {
  myServer.close();
  for (TCPSocket* socket : myPool)
    socket->deleteLater();
  myPool.clear();
}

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
    socket->setParent(this);
    myPool.push_back(socket);
  }
}

void ServerSocket::acceptPending() {
  while (myServer.hasPendingConnections()) {
    if (myActive >= MaximumSocketsConnected) {
      // Leave the rest in the backlog until a connection ends.
      myServer.pauseAccepting();
      return;
    }
    QTcpSocket* connection = myServer.nextPendingConnection();
    if (myPool.empty())
      refillPool();
    if (myPool.empty()) {
      connection->abort();
      connection->deleteLater();
      continue;
    }
    TCPSocket* socket = myPool.front();
    myPool.pop_front();
    // A connection outlives the listener that accepted it: stopping to listen must not cut a
    // message short. It deletes itself once done.
    socket->setParent(openConnections());
    ++myActive;
    connect(socket, &TCPSocket::finished, this, [this] {
      --myActive;
      if (myServer.isListening()) {
        myServer.resumeAccepting();
        acceptPending();
      }
    });
    socket->Attach(connection);
    refillPool();
  }
}
