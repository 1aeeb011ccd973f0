#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

class QTcpSocket;

// One TCP connection handed out by a ServerSocket. Subclasses answer DataAvailable and Error.
// The object deletes itself once the connection is closed and gone.
class TCPSocket : public QObject {
  Q_OBJECT

 public:
  // Error codes beyond the operating system's: the peer went away, or the idle time-out ran out.
  static constexpr int LostConnection = 102;
  static constexpr int TimedOut = 1001;

  explicit TCPSocket(QObject* parent = nullptr);
  ~TCPSocket() override;

  QByteArray ReadAll();
  void Write(const QByteArray& bytes);
  // Sends what was written, then closes the connection.
  void Close();
  bool IsConnected() const;
  int LastErrorCode() const { return myLastErrorCode; }
  qint64 BytesAvailable() const;

  // A connection that neither sends nor receives for this long takes the Error path; 0 = never.
  void SetIdleTimeout(int milliseconds);

  // Used by ServerSocket: takes over an accepted connection.
  void Attach(QTcpSocket* socket);

 Q_SIGNALS:
  void finished();

 protected:
  virtual void DataAvailable() {}
  virtual void Error() {}

 private:
  void onReadyRead();
  void onError(int code);
  void releasePeerDescriptor();

  QTcpSocket* mySocket = nullptr;
  QTimer myIdleTimer;
  int myPeerDescriptor = -1;
  int myLastErrorCode = 0;
  bool myClosed = false;
};
