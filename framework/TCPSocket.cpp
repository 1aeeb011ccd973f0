#include "framework/TCPSocket.h"

#include "framework/Application.h"

#include <QTcpSocket>

TCPSocket::TCPSocket(QObject* parent) : QObject(parent) {
  myIdleTimer.setSingleShot(true);
  connect(&myIdleTimer, &QTimer::timeout, this, [this] { onError(TimedOut); });
}

TCPSocket::~TCPSocket() = default;

void TCPSocket::Attach(QTcpSocket* socket) {
  mySocket = socket;
  socket->setParent(this);
  connect(socket, &QTcpSocket::readyRead, this, &TCPSocket::onReadyRead);
  connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
    onError(error == QAbstractSocket::RemoteHostClosedError ? LostConnection : int(error));
  });
  connect(socket, &QTcpSocket::disconnected, this, [this] {
    // A peer that closes without an error report still ends the connection on the Error path,
    // unless the connection was already done.
    if (!myClosed)
      onError(LostConnection);
    myIdleTimer.stop();
    Q_EMIT finished();
    deleteLater();
  });
  if (myIdleTimer.interval() > 0)
    myIdleTimer.start();
  if (socket->bytesAvailable() > 0)
    QMetaObject::invokeMethod(this, &TCPSocket::onReadyRead, Qt::QueuedConnection);
}

QByteArray TCPSocket::ReadAll() { return mySocket ? mySocket->readAll() : QByteArray(); }

qint64 TCPSocket::BytesAvailable() const { return mySocket ? mySocket->bytesAvailable() : 0; }

void TCPSocket::Write(const QByteArray& bytes) {
  if (IsConnected())
    mySocket->write(bytes);
}

void TCPSocket::Close() {
  if (myClosed)
    return;
  myClosed = true;
  myIdleTimer.stop();
  if (mySocket && mySocket->state() == QAbstractSocket::ConnectedState)
    mySocket->disconnectFromHost();
}

bool TCPSocket::IsConnected() const {
  return mySocket && !myClosed && mySocket->state() == QAbstractSocket::ConnectedState;
}

void TCPSocket::SetIdleTimeout(int milliseconds) {
  myIdleTimer.setInterval(milliseconds);
  if (milliseconds <= 0)
    myIdleTimer.stop();
  else if (mySocket && !myClosed)
    myIdleTimer.start();
}

void TCPSocket::onReadyRead() {
  if (myClosed || !mySocket || mySocket->bytesAvailable() <= 0)
    return;
  if (myIdleTimer.interval() > 0)
    myIdleTimer.start();
  Application::Guarded([this] { DataAvailable(); });
}

void TCPSocket::onError(int code) {
  if (myClosed)
    return;
  // Bytes that arrived together with the close are delivered before the error.
  if (mySocket && mySocket->bytesAvailable() > 0)
    onReadyRead();
  if (myClosed)
    return;
  myLastErrorCode = code;
  myIdleTimer.stop();
  Application::Guarded([this] { Error(); });
}
