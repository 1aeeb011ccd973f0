/*
 * Runs one HTTP request at a time over a new TCP socket, either waiting in a nested event loop
 * (Get and Post with a time-out or limits) or reporting by signal (Get with the URL alone, and
 * GetAsync). start resets the state, builds the request and connects. The socket's signals then
 * drive the request: the first connected state writes it, each read gathers the reply, and a
 * disconnect or error ends the page. Every ending goes through finishPage or finishWithError,
 * which set myDone so that later signals and timers do nothing, stop both timers, quit the wait
 * and drop the socket. myRun counts the requests so that deferred work of an older one is ignored.
 */
#include "framework/HTTPSocket.h"

#include "framework/Application.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <utility>

namespace {

// Every socket error not listed here becomes OpenDriverError.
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

HTTPSocket::Limits silenceOnly(int timeoutSeconds) {
  // Seconds become a silence limit clamped into int: 30 gives 30000, a negative count gives 0 (no
  // limit), and 3,000,000 seconds is capped at INT_MAX.
  return {int(std::clamp<qint64>(qint64(timeoutSeconds) * 1000, 0, INT_MAX)), 0};
}

}  // namespace

HTTPSocket::HTTPSocket(QObject* parent) : QObject(parent) {
  mySilenceTimer.setSingleShot(true);
  myWholeTimer.setSingleShot(true);
  connect(&mySilenceTimer, &QTimer::timeout, this, [this] { timeOut(Expiry::Silence); });
  // One timer serves both the whole limit and the quit grace, so myQuitCut decides which expiry it
  // reports.
  connect(&myWholeTimer, &QTimer::timeout, this, [this] { timeOut(myQuitCut ? Expiry::Quit : Expiry::Whole); });
  if (Application* app = Application::Current())
    connect(app, &Application::QuitAsked, this, &HTTPSocket::onQuitAsked);
}

HTTPSocket::~HTTPSocket() {
  // A synchronous call still waiting is released; it then finds this object gone and returns an
  // empty body.
  stopWaiting();
  dropSocket();
}

void HTTPSocket::SetFormData(const FormData& form) { myForm = form; }

QByteArray HTTPSocket::Get(const QString& url, int timeoutSeconds) {
  return runSynchronously("GET", url, silenceOnly(timeoutSeconds));
}

QByteArray HTTPSocket::Post(const QString& url, int timeoutSeconds) {
  return runSynchronously("POST", url, silenceOnly(timeoutSeconds));
}

QByteArray HTTPSocket::Get(const QString& url, const Limits& limits) { return runSynchronously("GET", url, limits); }

QByteArray HTTPSocket::Post(const QString& url, const Limits& limits) { return runSynchronously("POST", url, limits); }

void HTTPSocket::Get(const QString& url) { GetAsync(url, Limits()); }

void HTTPSocket::GetAsync(const QString& url, const Limits& limits) {
  myAsync = true;
  // start fails only on an address it cannot use, and by then it has set myErrorCode.
  if (start("GET", url, limits))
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
  // Bumping the run cancels any pending deferred error, and myDone makes every later handler
  // return at once.
  ++myRun;
  myDone = true;
  mySilenceTimer.stop();
  myWholeTimer.stop();
  stopWaiting();
  dropSocket();
}

QByteArray HTTPSocket::runSynchronously(const QByteArray& method, const QString& url, const Limits& limits) {
  myAsync = false;
  if (!start(method, url, limits))
    return {};
  // A nested loop, because the application's exit ends every running loop at once: a request
  // that runs when the application exits is given up instead of keeping the process alive.
  QEventLoop wait;
  // The loop is published so that any ending, or the destructor, can quit it.
  myWait = &wait;
  QPointer<HTTPSocket> self(this);
  // When the request has already ended, exec is skipped, since nothing would quit the loop.
  if (!myDone)
    wait.exec(yield ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
  // The object may have been deleted while the loop ran, so its members must not be touched.
  if (!self)
    return {};
  myWait = nullptr;
  // The loop ended without the request ending, as when the application exits: it is given up as a
  // quit time-out.
  if (!myDone)
    timeOut(Expiry::Quit);
  return std::exchange(myContent, QByteArray());
}

bool HTTPSocket::start(const QByteArray& method, const QString& url, const Limits& limits) {
  // The previous socket is dropped and every result reset, so no state carries over from the last
  // request.
  dropSocket();
  ++myRun;
  myUrl = url;
  myReply.clear();
  myContent.clear();
  myErrorCode = 0;
  myStatus = 0;
  myExpiry = Expiry::None;
  myPeakReplyBytes = 0;
  myConnected = false;
  myQuitCut = false;
  myDone = false;
  mySilenceTimer.stop();
  myWholeTimer.stop();

  QUrl address(url.trimmed());
  if (address.scheme().isEmpty() && !address.isEmpty())
    address = QUrl(QStringLiteral("http://") + url.trimmed());
  // Only http with a host passes, compared without regard to case; anything else ends at once with
  // HostNotFound.
  if (!address.isValid() || address.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) ||
      address.host().isEmpty()) {
    myDone = true;
    myErrorCode = HostNotFound;
    return false;
  }
  // Only a POST carries the encoded form, and the form stays set for later POSTs.
  myRequest = HTTPWire::BuildRequest(method, address,
                                     method == "POST" ? HTTPWire::EncodeForm(myForm) : QByteArray());

  auto* socket = new QTcpSocket(this);
  mySocket = socket;
  // Whatever the server sends is read as it comes, so the socket need not hold more than a turn.
  if (!keepContent)
    socket->setReadBufferSize(kHeadBytes);
  connect(socket, &QTcpSocket::stateChanged, this,
          [this](QAbstractSocket::SocketState state) { onStateChanged(int(state)); });
  connect(socket, &QTcpSocket::readyRead, this, &HTTPSocket::onReadyRead);
  connect(socket, &QTcpSocket::errorOccurred, this,
          [this](QAbstractSocket::SocketError error) { onSocketError(int(error)); });
  // A disconnect ends the page only after a connection was made; before that, the error handler
  // reports it.
  connect(socket, &QTcpSocket::disconnected, this, [this] {
    if (myConnected)
      finishPage();
  });

  // The timers start before connecting, so the connection time counts against both limits.
  if (limits.silenceMs > 0)
    mySilenceTimer.start(limits.silenceMs);
  if (limits.wholeMs > 0)
    myWholeTimer.start(limits.wholeMs);
  socket->connectToHost(address.host(), quint16(address.port(80)));
  return true;
}

void HTTPSocket::takeIn(const QByteArray& bytes) {
  // Without the content kept, only the first kHeadBytes are held: a 20,000-byte read keeps 16,384
  // bytes.
  if (keepContent)
    myReply += bytes;
  else if (myReply.size() < kHeadBytes)
    myReply += QByteArrayView(bytes).first(std::min(bytes.size(), kHeadBytes - myReply.size()));
  myPeakReplyBytes = std::max(myPeakReplyBytes, myReply.size());
}

void HTTPSocket::progress() {
  // Only a running timer restarts, so a limit that was never set stays off.
  if (mySilenceTimer.isActive())
    mySilenceTimer.start();
}

// Only a quit asked for while the request runs shortens it: the form that the close path shows
// may still send.
void HTTPSocket::onQuitAsked() {
  if (myDone || quitGraceMs < 0)
    return;
  // A whole limit already due within the grace is left alone: with 2,000 ms left and a 5,000 ms
  // grace, it fires at 2,000 ms and is reported as Whole.
  if (myWholeTimer.isActive() && myWholeTimer.remainingTime() <= quitGraceMs)
    return;
  myQuitCut = true;
  myWholeTimer.start(quitGraceMs);
}

void HTTPSocket::onStateChanged(int state) {
  if (myDone)
    return;
  progress();
  // The request is written once, on the first connected state.
  if (state == QAbstractSocket::ConnectedState && !myConnected && mySocket) {
    myConnected = true;
    mySocket->write(myRequest);
  }
}

void HTTPSocket::onReadyRead() {
  if (myDone || !mySocket)
    return;
  takeIn(mySocket->readAll());
  progress();
  // Checked on each read, so an oversized reply stops as soon as it passes the maximum.
  if (keepContent && myReply.size() > HTTPWire::MaximumReplyBytes)
    finishWithError(OutOfMemory);
}

void HTTPSocket::onSocketError(int error) {
  if (myDone)
    return;
  // Once connected, an error such as the server closing ends the page with what has arrived.
  if (myConnected)
    finishPage();
  else
    finishWithError(socketErrorNumber(QAbstractSocket::SocketError(error)));
}

void HTTPSocket::timeOut(Expiry limit) {
  if (myDone)
    return;
  myExpiry = limit;
  finishWithError(TimedOut);
}

void HTTPSocket::finishPage() {
  if (myDone)
    return;
  // Bytes still in the socket are taken in before parsing.
  if (mySocket)
    takeIn(mySocket->readAll());
  if (keepContent && myReply.size() > HTTPWire::MaximumReplyBytes) {
    finishWithError(OutOfMemory);
    return;
  }
  HTTPWire::Reply reply = HTTPWire::ParseReply(std::exchange(myReply, QByteArray()));
  myStatus = reply.status;
  // A caller that keeps the content reads it as the whole reply; one that drops it reads the
  // status line alone, wherever the rest ended.
  if (keepContent && reply.framing != HTTPWire::Framing::Whole) {
    finishWithError(reply.framing == HTTPWire::Framing::Cut ? ReplyCut : ReplyMalformed);
    return;
  }
  if (!keepContent)
    reply.content.clear();
  // All cleanup comes before PageReceived is emitted, so a handler may start another request or
  // delete this object.
  myDone = true;
  myErrorCode = 0;
  mySilenceTimer.stop();
  myWholeTimer.stop();
  stopWaiting();
  dropSocket();
  if (myAsync)
    Q_EMIT PageReceived(myUrl, reply.status, reply.headers, reply.content);
  else
    myContent = std::move(reply.content);
}

void HTTPSocket::finishWithError(int code) {
  if (myDone)
    return;
  myDone = true;
  myErrorCode = code;
  // The partial reply is dropped; HTTPStatusCode stays 0 unless finishPage had already parsed a
  // status.
  myReply.clear();
  mySilenceTimer.stop();
  myWholeTimer.stop();
  stopWaiting();
  dropSocket();
  if (myAsync)
    Q_EMIT Error(code);
}

void HTTPSocket::stopWaiting() {
  if (myWait)
    myWait->quit();
}

void HTTPSocket::dropSocket() {
  if (!mySocket)
    return;
  QTcpSocket* socket = mySocket;
  mySocket = nullptr;
  disconnect(socket, nullptr, this, nullptr);
  // Signals were disconnected first, so the state changes that abort causes reach no handler.
  socket->abort();
  // The socket may be in the middle of emitting the signal that brought us here, and a handler
  // of ours may delete this object right after: the socket must outlive both.
  socket->setParent(nullptr);
  socket->deleteLater();
}
