#include "framework/TCPSocket.h"

#include "framework/Application.h"

#include <QTcpSocket>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {
#if defined(MSG_NOSIGNAL)
constexpr int kSendFlags = MSG_NOSIGNAL;
#else
constexpr int kSendFlags = 0;
#endif
}  // namespace

TCPSocket::TCPSocket(QObject* parent) : QObject(parent) {
  myIdleTimer.setSingleShot(true);
  connect(&myIdleTimer, &QTimer::timeout, this, [this] { onError(TimedOut); });
}

TCPSocket::~TCPSocket() { releasePeerDescriptor(); }

void TCPSocket::Attach(QTcpSocket* socket) {
  mySocket = socket;
  socket->setParent(this);
#ifdef Q_OS_UNIX
  // Qt closes its descriptor as soon as the peer ends its sending side, so a peer that
  // half-closes could never read our answer. A second descriptor keeps the connection open
  // for that answer; it goes once Qt is done with the connection.
  myPeerDescriptor = ::dup(int(socket->socketDescriptor()));
#if defined(SO_NOSIGPIPE)
  if (myPeerDescriptor >= 0) {
    const int on = 1;
    ::setsockopt(myPeerDescriptor, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
  }
#endif
#endif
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
    releasePeerDescriptor();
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
  if (IsConnected()) {
    mySocket->write(bytes);
    return;
  }
  if (myClosed)
    return;
#ifdef Q_OS_UNIX
  // The peer ended its side and Qt let go of the connection: answer on our own descriptor.
  // The answers are a few bytes, so one send takes them whole or the peer is gone.
  if (myPeerDescriptor >= 0)
    (void)::send(myPeerDescriptor, bytes.constData(), size_t(bytes.size()), kSendFlags);
#endif
}

void TCPSocket::Close() {
  if (myClosed)
    return;
  const bool qtHoldsTheConnection = IsConnected();
  myClosed = true;
  myIdleTimer.stop();
  if (qtHoldsTheConnection)
    mySocket->disconnectFromHost();  // the second descriptor goes once Qt has flushed and closed
  else
    releasePeerDescriptor();
}

void TCPSocket::releasePeerDescriptor() {
#ifdef Q_OS_UNIX
  if (myPeerDescriptor >= 0) {
    ::close(myPeerDescriptor);
    myPeerDescriptor = -1;
  }
#endif
}

bool TCPSocket::IsConnected() const {
  return mySocket && !myClosed && mySocket->isValid() &&
         mySocket->state() == QAbstractSocket::ConnectedState;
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
