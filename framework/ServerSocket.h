#pragma once

#include <QObject>
#include <QString>
#include <QTcpServer>
#include <deque>

class TCPSocket;

// A TCP listener that hands each accepted connection to a TCPSocket made by AddSocket. It keeps
// MinimumSocketsAvailable sockets ready and holds further connections in the backlog while
// MaximumSocketsConnected are open.
class ServerSocket : public QObject {
  Q_OBJECT

 public:
  explicit ServerSocket(QObject* parent = nullptr);
  ~ServerSocket() override;

  int MinimumSocketsAvailable = 2;
  int MaximumSocketsConnected = 10;
  int Port = 0;

  // Starts listening on every interface; false when the port cannot be taken (see ErrorString).
  bool Listen();
  void StopListening();
  bool IsListening() const { return myServer.isListening(); }
  int ActiveConnections() const { return myActive; }
  // The port actually bound (differs from Port when Port is 0).
  int BoundPort() const { return myServer.serverPort(); }
  QString ErrorString() const { return myErrorString; }

  // The machine's first non-loopback IPv4 address, else 127.0.0.1.
  static QString LocalAddress();

 protected:
  virtual TCPSocket* AddSocket() = 0;

 private:
  void acceptPending();
  void refillPool();

  QTcpServer myServer;
  std::deque<TCPSocket*> myPool;
  int myActive = 0;
  QString myErrorString;
};
