#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <deque>
#include <memory>

class TCPSocket;

// A TCP listener that hands each accepted connection to a TCPSocket made by AddSocket. It keeps
// MinimumSocketsAvailable sockets ready and serves at most MaximumSocketsConnected connections at
// a time; further ones wait in the kernel's queue. When every place is taken and a connection
// waits, the open connection that has received nothing for the longest time gives its place up,
// provided it has been open YieldAfterMilliseconds: a slow or stalled peer cannot hold the others
// up for long.
class ServerSocket : public QObject {
  Q_OBJECT

 public:
  // The length asked of the kernel for its queue of connections not accepted yet (the kernel
  // caps it at its own limit, net.core.somaxconn on Linux, kern.ipc.somaxconn on macOS).
  static constexpr int ListenBacklog = 4096;

  explicit ServerSocket(QObject* parent = nullptr);
  ~ServerSocket() override;

  int MinimumSocketsAvailable = 2;
  int MaximumSocketsConnected = 10;
  int Port = 0;
  int YieldAfterMilliseconds = 500;

  // Starts listening on every interface; false when the port cannot be taken (see ErrorString).
  bool Listen();
  // Stops taking connections; those already open go on to their end.
  void StopListening();
  bool IsListening() const;
  int ActiveConnections() const { return myActive; }
  // The port actually bound (differs from Port when Port is 0).
  int BoundPort() const;
  QString ErrorString() const { return myErrorString; }

  // The machine's first non-loopback IPv4 address, else 127.0.0.1.
  static QString LocalAddress();

 protected:
  virtual TCPSocket* AddSocket() = 0;

 private:
  friend class TCPSocket;
  class Server;

  void incoming(qintptr descriptor);
  void admit();
  void yieldOne();
  void place(qintptr descriptor);
  void connectionEnded();
  void refillPool();
  void setAccepting(bool accepting);

  std::unique_ptr<Server> myServer;
  std::deque<std::unique_ptr<TCPSocket>> myPool;
  std::deque<qintptr> myWaiting;  // accepted while every place was taken
  QTimer myYieldTimer;
  int myActive = 0;
  bool myAdmitting = false;
  bool myAccepting = true;
  QString myErrorString;
};
