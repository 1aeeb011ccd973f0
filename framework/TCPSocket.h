#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <memory>

class ServerSocket;

// One TCP connection handed out by a ServerSocket. Subclasses answer DataAvailable and Error.
// Once a listener has handed it a connection, the framework owns the object and deletes it
// after the connection is closed.
class TCPSocket {
 public:
  // Error codes beyond the operating system's: the peer went away, the time limit ran out, or
  // the connection gave its place to one that waited while every place was taken.
  static constexpr int LostConnection = 102;
  static constexpr int TimedOut = 1001;
  static constexpr int Displaced = 1002;

  TCPSocket();
  virtual ~TCPSocket();
  TCPSocket(const TCPSocket&) = delete;
  TCPSocket& operator=(const TCPSocket&) = delete;

  // Everything received and not read yet.
  QByteArray ReadAll();
  qint64 BytesAvailable() const { return myInput.size(); }
  void Write(const QByteArray& bytes);
  // Sends what was written, then closes the connection.
  void Close();
  bool IsConnected() const { return myDescriptor >= 0 && !myClosed; }
  int LastErrorCode() const { return myLastErrorCode; }

  // How long the connection may stay open from its start, however it sends: when the time is
  // up it takes the Error path. 0 = no limit.
  void SetTimeLimit(int milliseconds);

 protected:
  virtual void DataAvailable() {}
  virtual void Error() {}

 private:
  friend class ServerSocket;
  class Notifier;
  class Registry;

  // Used by ServerSocket: takes over an accepted connection.
  void Attach(qintptr descriptor, ServerSocket* listener);
  // The open connections of the process, oldest first, and the clock of their times.
  static TCPSocket* firstOpen();
  TCPSocket* nextOpen() const { return myNext; }
  static qint64 clock();
  void readable();
  void writable();
  // The connection is over: the Error path with this code, then the close.
  void endWith(int code);
  // The connection is over, with this code: endWith in a later turn of the event loop.
  void endSoon(int code);
  // endSoon was called, and the connection has not been closed since.
  bool endIsPending() const { return myPendingEnd != 0 && !myClosed; }
  // The end endSoon was given is called off: the connection reads on.
  void cancelEnd();
  void sendPending();
  void finish();
  void handle(void (TCPSocket::*handler)());

  qintptr myDescriptor = -1;
  std::unique_ptr<Notifier> myReadNotifier;
  std::unique_ptr<Notifier> myWriteNotifier;  // only while an answer waits for room to be sent
  QByteArray myInput;
  QByteArray myOutput;
  ServerSocket* myListener = nullptr;
  qint64 myStartedAt = 0;     // milliseconds on the registry's clock
  qint64 myLastReceived = 0;  // the same, for the last bytes that arrived
  int myTimeLimit = 0;
  int myLastErrorCode = 0;
  bool myClosed = false;
  bool myInHandler = false;
  bool myReadDeferred = false;
  bool myListed = false;
  int myPendingEnd = 0;  // the code endSoon was given
  // The framework's list of open connections.
  TCPSocket* myPrevious = nullptr;
  TCPSocket* myNext = nullptr;
};
