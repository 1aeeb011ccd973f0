#include "framework/HTTPSocket.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpSocket>
#include <QUrl>

#include <utility>

namespace {

int socketErrorNumber(QAbstractSocket::SocketError error) {
  switch (error) {
    case QAbstractSocket::HostNotFoundError:
      return HTTPSocket::HostNotFound;
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::RemoteHostClosedError:
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::SocketTimeoutError:
      return HTTPSocket::LostConnection;
    case QAbstractSocket::SocketResourceError:
      return HTTPSocket::OutOfMemory;
    case QAbstractSocket::AddressInUseError:
      return HTTPSocket::AddressInUse;
    default:
      return HTTPSocket::OpenDriverError;
  }
}

}  // namespace

HTTPSocket::HTTPSocket(QObject* parent) : QObject(parent) {
  myTimeoutTimer.setSingleShot(true);
  connect(&myTimeoutTimer, &QTimer::timeout, this, &HTTPSocket::onTimeout);
}

HTTPSocket::~HTTPSocket() { dropSocket(); }

void HTTPSocket::SetFormData(const FormData& form) { myForm = form; }

QByteArray HTTPSocket::Get(const QString& url, int timeoutSeconds) {
  return runSynchronously("GET", url, timeoutSeconds);
}

QByteArray HTTPSocket::Post(const QString& url, int timeoutSeconds) {
  return runSynchronously("POST", url, timeoutSeconds);
}

void HTTPSocket::Get(const QString& url) {
  myAsync = true;
  if (start("GET", url, 0))
    return;
  // Get returns before any event: a bad address is reported from the event loop.
  const quint64 run = myRun;
  const int code = myErrorCode;
  QTimer::singleShot(0, this, [this, run, code] {
    if (run == myRun)
      Q_EMIT Error(code);
  });
}

void HTTPSocket::Close() {
  ++myRun;
  myDone = true;
  myTimeoutTimer.stop();
  dropSocket();
}

QByteArray HTTPSocket::runSynchronously(const QByteArray& method, const QString& url,
                                        int timeoutSeconds) {
  myAsync = false;
  if (!start(method, url, timeoutSeconds))
    return {};
  // Not a nested QEventLoop: the application's exit ends every running loop at once, and would
  // cut the request short instead of letting it finish or time out.
  const QEventLoop::ProcessEventsFlags flags =
      (yield ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents) | QEventLoop::WaitForMoreEvents;
  QPointer<HTTPSocket> self(this);
  while (self && !myDone)
    QCoreApplication::processEvents(flags);
  if (!self || myErrorCode != 0)
    return {};
  HTTPWire::Reply reply = HTTPWire::ParseReply(std::exchange(myReply, QByteArray()));
  myStatus = reply.status;
  return reply.content;
}

bool HTTPSocket::start(const QByteArray& method, const QString& url, int timeoutSeconds) {
  dropSocket();
  ++myRun;
  myUrl = url;
  myReply.clear();
  myErrorCode = 0;
  myStatus = 0;
  myConnected = false;
  myDone = false;

  QUrl address(url.trimmed());
  if (address.scheme().isEmpty() && !address.isEmpty())
    address = QUrl(QStringLiteral("http://") + url.trimmed());
  if (!address.isValid() || address.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) ||
      address.host().isEmpty()) {
    myDone = true;
    myErrorCode = HostNotFound;
    return false;
  }
  myRequest = HTTPWire::BuildRequest(method, address,
                                     method == "POST" ? HTTPWire::EncodeForm(myForm) : QByteArray());

  auto* socket = new QTcpSocket(this);
  mySocket = socket;
  connect(socket, &QTcpSocket::stateChanged, this,
          [this](QAbstractSocket::SocketState state) { onStateChanged(int(state)); });
  connect(socket, &QTcpSocket::readyRead, this, &HTTPSocket::onReadyRead);
  connect(socket, &QTcpSocket::errorOccurred, this,
          [this](QAbstractSocket::SocketError error) { onSocketError(int(error)); });
  connect(socket, &QTcpSocket::disconnected, this, [this] {
    if (myConnected)
      finishPage();
  });

  if (!myAsync && timeoutSeconds > 0) {
    myTimeoutTimer.setInterval(timeoutSeconds * 1000);
    myTimeoutTimer.start();
  } else {
    myTimeoutTimer.stop();
  }
  socket->connectToHost(address.host(), quint16(address.port(80)));
  return true;
}

void HTTPSocket::progress() {
  if (myTimeoutTimer.isActive())
    myTimeoutTimer.start();
}

void HTTPSocket::onStateChanged(int state) {
  if (myDone)
    return;
  progress();
  if (state == QAbstractSocket::ConnectedState && !myConnected && mySocket) {
    myConnected = true;
    mySocket->write(myRequest);
  }
}

void HTTPSocket::onReadyRead() {
  if (myDone || !mySocket)
    return;
  myReply += mySocket->readAll();
  progress();
  if (myReply.size() > HTTPWire::MaximumReplyBytes)
    finishWithError(OutOfMemory);
}

void HTTPSocket::onSocketError(int error) {
  if (myDone)
    return;
  if (myConnected)
    finishPage();
  else
    finishWithError(socketErrorNumber(QAbstractSocket::SocketError(error)));
}

void HTTPSocket::onTimeout() { finishWithError(TimedOut); }

void HTTPSocket::finishPage() {
  if (myDone)
    return;
  if (mySocket)
    myReply += mySocket->readAll();
  if (myReply.size() > HTTPWire::MaximumReplyBytes) {
    finishWithError(OutOfMemory);
    return;
  }
  myDone = true;
  myErrorCode = 0;
  myTimeoutTimer.stop();
  dropSocket();
  if (myAsync) {
    HTTPWire::Reply reply = HTTPWire::ParseReply(myReply);
    myReply.clear();
    Q_EMIT PageReceived(myUrl, reply.status, reply.headers, reply.content);
  }
}

void HTTPSocket::finishWithError(int code) {
  if (myDone)
    return;
  myDone = true;
  myErrorCode = code;
  myReply.clear();
  myTimeoutTimer.stop();
  dropSocket();
  if (myAsync)
    Q_EMIT Error(code);
}

void HTTPSocket::dropSocket() {
  if (!mySocket)
    return;
  QTcpSocket* socket = mySocket;
  mySocket = nullptr;
  disconnect(socket, nullptr, this, nullptr);
  socket->abort();
  // The socket may be in the middle of emitting the signal that brought us here, and a handler
  // of ours may delete this object right after: the socket must outlive both.
  socket->setParent(nullptr);
  socket->deleteLater();
}
