#pragma once

#include "framework/HTTPWire.h"
#include "framework/InternetHeaders.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QEventLoop;
class QTcpSocket;

// A small HTTP/1.0 client: a new socket per use. A page is complete when the server closes the
// connection; a connection that breaks after it was made ends the page the same way.
class HTTPSocket : public QObject {
  Q_OBJECT

 public:
  // Form fields in the order they go out.
  using FormData = HTTPWire::FormData;

  // Socket error numbers, as ErrorCode and Error report them.
  static constexpr int OpenDriverError = 100;
  static constexpr int LostConnection = 102;
  static constexpr int HostNotFound = 103;
  static constexpr int AddressInUse = 105;
  static constexpr int OutOfMemory = 108;
  static constexpr int TimedOut = -1;
  // The reply, its content kept, ended before the end its head announced (its length or its last
  // chunk), or inside its head.
  static constexpr int ReplyCut = -2;
  // The end the reply's head announced cannot be read (see HTTPWire::Framing).
  static constexpr int ReplyMalformed = -3;

  // What the start of a reply holds at most when the content is not kept: the status line and
  // the headers of any real server.
  static constexpr qsizetype kHeadBytes = 16 * 1024;

  // Limits of one request in milliseconds; 0 means none. Silence counts from the last progress
  // (a change of the connection state, or reply data); the whole counts from the start. Either
  // ends the request as a time-out.
  struct Limits {
    int silenceMs = 0;
    int wholeMs = 0;
  };
  // Which limit ended the last request.
  enum class Expiry { None, Silence, Whole, Quit };

  explicit HTTPSocket(QObject* parent = nullptr);
  ~HTTPSocket() override;

  // When true, a synchronous call handles every event while it waits; otherwise it handles no
  // user input meanwhile.
  bool yield = false;
  // When false, only the start of the reply is held (kHeadBytes), enough for its status: for
  // callers that drop the body, whatever its size. The calls then return no body, and a reply
  // that ends before its announced end is not told apart.
  bool keepContent = true;
  // When 0 or more, a quit of the application asked for while a request runs leaves the request
  // this many milliseconds at most; then it ends as a time-out (Expiry::Quit). When negative, a
  // quit does not shorten it. A synchronous call always gives up once the application has exited.
  int quitGraceMs = -1;

  // The body of the next POST.
  void SetFormData(const FormData& form);

  // Synchronous requests; they return the reply body. ErrorCode tells how they ended. The
  // time-out counts seconds without progress; 0 means no limit.
  QByteArray Get(const QString& url, int timeoutSeconds);
  QByteArray Post(const QString& url, int timeoutSeconds);
  // The same, with both limits.
  QByteArray Get(const QString& url, const Limits& limits);
  QByteArray Post(const QString& url, const Limits& limits);

  // 0 when the server closed after its reply, the socket error number when an error came before
  // any connection existed, -1 after a time-out; with the content kept, ReplyCut or
  // ReplyMalformed when the reply did not come whole, and OutOfMemory when it was too large.
  int ErrorCode() const { return myErrorCode; }
  // After a time-out, the limit that ended the request; Expiry::None otherwise.
  Expiry ExpiredLimit() const { return myExpiry; }
  // The status code of the reply to the last request; 0 when no reply with a status line came.
  int HTTPStatusCode() const { return myStatus; }
  // The most bytes of a reply held at once during the last request.
  qsizetype PeakReplyBytes() const { return myPeakReplyBytes; }

  // Starts a GET and returns at once, with no time limit; PageReceived or Error follows.
  void Get(const QString& url);
  // The same within the limits: a time-out is reported as Error(TimedOut), ExpiredLimit telling
  // which limit it was.
  void GetAsync(const QString& url, const Limits& limits);
  // Stops the socket; no event follows.
  void Close();

 Q_SIGNALS:
  void PageReceived(const QString& url, int status, const InternetHeaders& headers,
                    const QByteArray& content);
  // Only while no connection is up, after a time-out of a request with limits, or, with the
  // content kept, when the reply did not come whole or was too large.
  void Error(int code);

 private:
  bool start(const QByteArray& method, const QString& url, const Limits& limits);
  QByteArray runSynchronously(const QByteArray& method, const QString& url, const Limits& limits);
  void takeIn(const QByteArray& bytes);
  void progress();
  void onQuitAsked();
  void onStateChanged(int state);
  void onReadyRead();
  void onSocketError(int error);
  void finishPage();
  void finishWithError(int code);
  void timeOut(Expiry limit);
  void stopWaiting();
  void dropSocket();

  FormData myForm;
  int myErrorCode = 0;
  int myStatus = 0;
  Expiry myExpiry = Expiry::None;
  qsizetype myPeakReplyBytes = 0;

  QPointer<QTcpSocket> mySocket;
  QString myUrl;
  QByteArray myRequest;
  QByteArray myReply;
  // The body of the last synchronous request's reply.
  QByteArray myContent;
  bool myAsync = false;
  bool myConnected = false;
  bool myDone = true;
  // Set once a quit has shortened the request in flight.
  bool myQuitCut = false;
  quint64 myRun = 0;
  QTimer mySilenceTimer;
  QTimer myWholeTimer;
  QEventLoop* myWait = nullptr;
};
