// Slow and many peers on the debug channel, offscreen:
//   build/bench/bench_slowpeers
// 1. stalled:   100 peers send half a document and then nothing, holding every place of the
//               listener; then one well-formed message: the time to its "ok".
// 2. trickling: 100 peers send half a document and then one byte each every second; then one
//               well-formed message: the time to its "ok".
// 3. crowd:     1,000 senders connect at once (ingest_load --crowd): connect-time percentiles,
//               connects that took a second or more (a dropped SYN is sent again after 1 s), the
//               machine's listen-queue overflows and SYN retransmissions meanwhile, answer times.
#include "BenchSupport.h"
#include "ChannelBench.h"

#include "core/MVDebugServerSocket.h"
#include "core/MVPHPDebugManager.h"
#include "core/MainDebugWindow.h"
#include "shell/App.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTcpSocket>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kPeers = 100;
constexpr int kPatienceMs = 40000;

int activeConnections() { return App()->thePHPDebugManager->myServerSocket->ActiveConnections(); }

// Runs the event loop until done() holds or ms have passed; true when done() held.
template <class F>
bool runUntil(F done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) {
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return done();
}

struct SlowPeer {
  QTcpSocket socket;
  bool answered = false;
  bool closed = false;
  explicit SlowPeer(quint16 port, int index) {
    QObject::connect(&socket, &QTcpSocket::readyRead, [this] { answered = socket.readAll() == "ok" || answered; });
    QObject::connect(&socket, &QTcpSocket::disconnected, [this] { closed = true; });
    socket.connectToHost(QHostAddress::LocalHost, port);
    socket.write("<debug><type>message</type><data>slow peer " + QByteArray::number(index));
  }
};

// The time from connecting to the "ok" of one well-formed message, or -1 past the patience.
qint64 wellFormedMessage(quint16 port) {
  QTcpSocket socket;
  QByteArray answer;
  bool closed = false;
  QObject::connect(&socket, &QTcpSocket::readyRead, [&] { answer += socket.readAll(); });
  QObject::connect(&socket, &QTcpSocket::disconnected, [&] { closed = true; });
  QElapsedTimer clock;
  clock.start();
  socket.connectToHost(QHostAddress::LocalHost, port);
  socket.write("<debug><type>message</type><data>well-formed</data></debug>");
  if (!runUntil([&] { return closed; }, kPatienceMs) || answer != "ok")
    return -1;
  return clock.elapsed();
}

void slowPeersCase(const char* name, quint16 port, bool trickle) {
  std::vector<std::unique_ptr<SlowPeer>> peers;
  for (int i = 0; i < kPeers; ++i)
    peers.push_back(std::make_unique<SlowPeer>(port, i));
  QTimer trickler;
  QObject::connect(&trickler, &QTimer::timeout, [&] {
    for (auto& peer : peers)
      if (!peer->closed)
        peer->socket.write("x");
  });
  if (trickle)
    trickler.start(1000);
  runUntil([] { return activeConnections() >= kPeers; }, 5000);
  const int held = activeConnections();

  const qint64 ms = wellFormedMessage(port);
  int open = 0;
  int answered = 0;
  for (auto& peer : peers) {
    open += peer->closed ? 0 : 1;
    answered += peer->answered ? 1 : 0;
  }
  if (ms < 0)
    std::printf("%-10s %d places held: no ok within %d s; then %d slow peers still open, %d answered\n", name,
                held, kPatienceMs / 1000, open, answered);
  else
    std::printf("%-10s %d places held: well-formed message answered in %lld ms; then %d slow peers still open, "
                "%d answered (goal <= 1000 ms)\n",
                name, held, static_cast<long long>(ms), open, answered);
  trickler.stop();
  for (auto& peer : peers)
    peer->socket.abort();
  runUntil([] { return activeConnections() == 0; }, kPatienceMs);
}

void crowdCase(quint16 port, int senders) {
  const QByteArray report = BenchSupport::runProgram(
      QStringLiteral(INGEST_LOAD_PATH), {QString::number(port), QStringLiteral("--crowd"), QString::number(senders)});
  std::printf("crowd:     %d senders at once: %s\n", senders, report.trimmed().constData());
}

}  // namespace

int main(int argc, char** argv) {
  BenchSupport::prepareOffscreen();
  class App app(argc, argv);
  App()->Init();
  const quint16 port = ChannelBench::startListening();
  if (port == 0)
    return 1;
  QFile somaxconn(QStringLiteral("/proc/sys/net/core/somaxconn"));
  if (somaxconn.open(QIODevice::ReadOnly))
    std::printf("net.core.somaxconn = %s (caps any listen backlog)\n", somaxconn.readAll().trimmed().constData());

  slowPeersCase("stalled:", port, false);
  slowPeersCase("trickling:", port, true);
  crowdCase(port, 1000);

  MainDebugWindow()->toogleListenButton_MouseDown();
  return 0;
}
