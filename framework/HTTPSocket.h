#pragma once

#include "framework/HTTPWire.h"
#include "framework/InternetHeaders.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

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

  explicit HTTPSocket(QObject* parent = nullptr);
  ~HTTPSocket() override;

  // When true, a synchronous call handles every event while it waits; otherwise it handles no
  // user input meanwhile.
  bool yield = false;

  // The body of the next POST.
  void SetFormData(const FormData& form);

  // Synchronous requests; they return the reply body. ErrorCode tells how they ended. The
  // time-out counts seconds without progress; 0 means no limit.
  QByteArray Get(const QString& url, int timeoutSeconds);
  QByteArray Post(const QString& url, int timeoutSeconds);

  // 0 when the server closed after its reply, the socket error number when an error came before
  // any connection existed, -1 after a time-out.
  int ErrorCode() const { return myErrorCode; }
  // The status code of the reply to the last synchronous request; 0 when no reply with a status
  // line came.
  int HTTPStatusCode() const { return myStatus; }

  // Starts a GET and returns at once, with no time limit; PageReceived or Error follows.
  void Get(const QString& url);
  // Stops the socket; no event follows.
  void Close();

 Q_SIGNALS:
  void PageReceived(const QString& url, int status, const InternetHeaders& headers,
                    const QByteArray& content);
  // Only while no connection is up.
  void Error(int code);

 private:
  bool start(const QByteArray& method, const QString& url, int timeoutSeconds);
  QByteArray runSynchronously(const QByteArray& method, const QString& url, int timeoutSeconds);
  void progress();
  void onTimeout();
  void onStateChanged(int state);
  void onReadyRead();
  void onSocketError(int error);
  void finishPage();
  void finishWithError(int code);
  void dropSocket();

  FormData myForm;
  int myErrorCode = 0;
  int myStatus = 0;

  QPointer<QTcpSocket> mySocket;
  QString myUrl;
  QByteArray myRequest;
  QByteArray myReply;
  bool myAsync = false;
  bool myConnected = false;
  bool myDone = true;
  quint64 myRun = 0;
  QTimer myTimeoutTimer;
};
