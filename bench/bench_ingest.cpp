// End-to-end ingest of the debug channel, offscreen:
//   build/bench/bench_ingest [seconds per run, default 3]
// 1. Vetrano's real path: the App with its manager listening on a loopback port (switched on
//    through the console's switch), every document parsed and shown in the Debug Console.
// 2. In the same run, a bare QTcpServer loop that reads to "</debug>" and answers "ok".
// Both are driven by ingest_load (8 connections in flight). Then bursts of 20,000 documents
// into the real path (and one into the bare loop) while a 10 ms timer measures its longest gap.
#include "BenchSupport.h"

#include "core/MVPHPDebugManager.h"
#include "core/MainDebugWindow.h"
#include "framework/Listbox.h"
#include "prefs/MVPreferences.h"
#include "shell/App.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <cstdio>

namespace {

struct LoadResult {
  long ok = 0;
  long failed = 0;
  double seconds = 0;
  double rate() const { return seconds > 0 ? double(ok) / seconds : 0; }
};

// Runs the load generator against port while this process's event loop serves it.
LoadResult runLoad(quint16 port, const QStringList& budget) {
  QProcess load;
  QEventLoop loop;
  QObject::connect(&load, &QProcess::finished, &loop, &QEventLoop::quit);
  load.start(QStringLiteral(INGEST_LOAD_PATH), QStringList{QString::number(port)} + budget +
                                                    QStringList{QStringLiteral("--connections"), QStringLiteral("8")});
  loop.exec();
  LoadResult result;
  const QByteArray line = load.readAllStandardOutput().trimmed();
  for (const QByteArray& field : line.split(' ')) {
    const QList<QByteArray> pair = field.split('=');
    if (pair.size() != 2)
      continue;
    if (pair[0] == "ok")
      result.ok = pair[1].toLong();
    else if (pair[0] == "failed")
      result.failed = pair[1].toLong();
    else if (pair[0] == "seconds")
      result.seconds = pair[1].toDouble();
  }
  return result;
}

struct Burst {
  LoadResult load;
  double longestGapMs = 0;
};

// 20,000 documents as fast as 8 connections take them, while a 10 ms timer notes its longest gap.
Burst runBurst(quint16 port) {
  QElapsedTimer sinceTick;
  qint64 longestGap = 0;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  ticker.setInterval(10);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    longestGap = qMax(longestGap, sinceTick.nsecsElapsed());
    sinceTick.restart();
  });
  sinceTick.start();
  ticker.start();
  Burst burst;
  burst.load = runLoad(port, {QStringLiteral("--count"), QStringLiteral("20000")});
  burst.longestGapMs = double(qMax(longestGap, sinceTick.nsecsElapsed())) / 1e6;
  return burst;
}

quint16 freeLoopbackPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost);
  return probe.serverPort();
}

// The reference: the least a Qt program must do to serve the same protocol.
class BareServer : public QObject {
 public:
  BareServer() {
    myServer.listen(QHostAddress::LocalHost);
    connect(&myServer, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = myServer.nextPendingConnection()) {
        auto* buffer = new QByteArray();
        connect(socket, &QTcpSocket::readyRead, socket, [socket, buffer] {
          buffer->append(socket->readAll());
          if (buffer->contains("</debug>")) {
            socket->write("ok");
            socket->disconnectFromHost();
          }
        });
        connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
          delete buffer;
          socket->deleteLater();
        });
      }
    });
  }
  quint16 Port() const { return myServer.serverPort(); }

 private:
  QTcpServer myServer;
};

}  // namespace

int main(int argc, char** argv) {
  BenchSupport::prepareOffscreen();
  class App app(argc, argv);
  App()->Init();
  const QString seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("3");

  class MainDebugWindow* console = MainDebugWindow();
  Listbox* list = console->Control<Listbox>(QStringLiteral("MainListBox"));
  const quint16 port = freeLoopbackPort();
  App()->thePreferences->SetProperty(kPrefDebugMode, QStringLiteral("a"));
  App()->thePreferences->SetProperty(kPrefActiveListenPort, QString::number(port));
  console->toogleListenButton_MouseDown();
  if (!App()->thePHPDebugManager->myServerSocket) {
    std::fprintf(stderr, "the listener did not start on port %u\n", port);
    return 1;
  }

  const LoadResult vetrano = runLoad(port, {QStringLiteral("--seconds"), seconds});
  const int rows = list->ListCount();

  BareServer bare;
  const LoadResult reference = runLoad(bare.Port(), {QStringLiteral("--seconds"), seconds});

  std::printf("vetrano:   %8.0f documents/s (%ld ok, %ld failed, %.2f s), rows %d: %s\n", vetrano.rate(),
              vetrano.ok, vetrano.failed, vetrano.seconds, rows,
              rows == vetrano.ok ? "every ok became a row" : "ROWS AND ANSWERS DIFFER");
  std::printf("bare loop: %8.0f documents/s (%ld ok, %ld failed, %.2f s)\n", reference.rate(), reference.ok,
              reference.failed, reference.seconds);
  std::printf("ratio:     %8.1f %% (goal >= 50 %%)\n", 100.0 * vetrano.rate() / reference.rate());

  // The burst: does the event loop keep turning while 20,000 documents come in? Three bursts
  // into Vetrano, each after a clear, and one into the bare loop, whose gap is what this machine
  // and Qt's event loop give anyway.
  for (int round = 1; round <= 3; ++round) {
    console->MainCMM_Action(QStringLiteral("Clear Messages"));
    const Burst burst = runBurst(port);
    std::printf("burst %d:   %ld ok, %ld failed in %.2f s, rows %d, longest 10 ms timer gap %.1f ms (goal < 100 ms)\n",
                round, burst.load.ok, burst.load.failed, burst.load.seconds, list->ListCount(), burst.longestGapMs);
  }
  const Burst bareBurst = runBurst(bare.Port());
  std::printf("bare burst: %ld ok in %.2f s, longest 10 ms timer gap %.1f ms\n", bareBurst.load.ok,
              bareBurst.load.seconds, bareBurst.longestGapMs);
  std::printf("rss:       %.0f MB (peak %.0f MB)\n", double(BenchSupport::residentKilobytes()) / 1024.0,
              double(BenchSupport::peakResidentKilobytes()) / 1024.0);

  console->toogleListenButton_MouseDown();
  return 0;
}
