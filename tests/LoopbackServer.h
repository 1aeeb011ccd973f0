#pragma once

#include "framework/HTTPWire.h"

#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <functional>

#include <sys/socket.h>

// A web server on 127.0.0.1 that records the requests and answers in one of a few ways.
class LoopbackServer : public QObject {
 public:
  enum Mode { Answer, Silent, Trickle, CloseAtOnce, ResetAfterReply, Flood };

  explicit LoopbackServer(Mode mode, QByteArray replyBytes = {}) : reply(std::move(replyBytes)), myMode(mode) {
    QVERIFY(myServer.listen(QHostAddress(QHostAddress::LocalHost)));
    connect(&myServer, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* peer = myServer.nextPendingConnection()) {
        peer->setParent(this);
        ++connections;
        received.clear();
        peerClosed = false;
        connect(peer, &QTcpSocket::readyRead, this, [this, peer, answered = false]() mutable {
          received += peer->readAll();
          if (!answered && requestComplete()) {
            answered = true;
            requests << received;
            if (onRequest)
              onRequest();
            answer(peer);
          }
        });
        connect(peer, &QTcpSocket::disconnected, this, [this] {
          peerClosed = true;
          ++peersClosed;
        });
      }
    });
  }

  quint16 port() const { return myServer.serverPort(); }
  QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }
  QString url(const QString& pathAndQuery) const { return base() + pathAndQuery; }

  // What Answer and ResetAfterReply send.
  QByteArray reply;
  // Called once a whole request has come, before the answer.
  std::function<void()> onRequest;
  // Milliseconds before an Answer goes out.
  int answerDelay = 0;
  // What Trickle sends, one piece per interval, before it closes.
  QList<QByteArray> tricklePieces{"a", "b", "c", "d", "e"};
  int trickleInterval = 600;
  // The request of the latest connection, as far as it has come.
  QByteArray received;
  // Every whole request, in the order they came.
  QList<QByteArray> requests;
  int connections = 0;
  // Set when a peer closes, cleared when the next connection comes; and every close counted.
  bool peerClosed = false;
  int peersClosed = 0;
  // Answers written, late ones to a peer that has gone included.
  int answersWritten = 0;

 private:
  bool requestComplete() const {
    const qsizetype headEnd = received.indexOf("\r\n\r\n");
    if (headEnd < 0)
      return false;
    qsizetype length = 0;
    const qsizetype at = received.indexOf("Content-length: ");
    if (at >= 0 && at < headEnd)
      length = received.mid(at + 16, received.indexOf("\r\n", at) - at - 16).toLongLong();
    return received.size() >= headEnd + 4 + length;
  }

  void answer(QTcpSocket* peer) {
    switch (myMode) {
      case Answer:
        QTimer::singleShot(answerDelay, peer, [this, peer] {
          peer->write(reply);
          ++answersWritten;
          peer->disconnectFromHost();
        });
        break;
      case Silent:
        break;
      case Trickle: {
        auto* timer = new QTimer(peer);
        connect(timer, &QTimer::timeout, peer, [this, peer, timer, sent = 0]() mutable {
          peer->write(tricklePieces.value(sent));
          if (++sent == tricklePieces.size()) {
            timer->stop();
            peer->disconnectFromHost();
          }
        });
        timer->start(trickleInterval);
        break;
      }
      case CloseAtOnce:
        peer->disconnectFromHost();
        break;
      case ResetAfterReply:
        peer->write(reply);
        QTimer::singleShot(300, peer, [peer] {
          // Linger 0 makes the close a reset instead of an orderly end.
          const linger hard{1, 0};
          ::setsockopt(int(peer->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
          peer->abort();
        });
        break;
      case Flood:
        peer->write(QByteArray(HTTPWire::MaximumReplyBytes + 1024, 'x'));
        peer->disconnectFromHost();
        break;
    }
  }

  QTcpServer myServer;
  Mode myMode;
};
