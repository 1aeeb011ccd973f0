// End-to-end ingest of the debug channel, offscreen:
//   build/bench/bench_ingest [seconds per side, default 3] [--only vetrano|bare] [--hide-console]
// 1. Vetrano's real path: the App with its manager listening on a loopback port (switched on
//    through the console's switch), every document parsed and shown in the Debug Console.
// 2. A bare QTcpServer loop that reads to "</debug>" and answers "ok".
// Both are driven by ingest_load (8 connections in flight), in three alternating slices each so
// that a change in the machine's load meets both alike; the reply latency (connect to the end
// of the answer) is the median of the slices' percentiles. Then bursts of 20,000 documents into
// the real path (and one into the bare loop) while a 10 ms timer measures its longest gap.
// The CPU time of the serving thread per document shows the cost even where the load generator,
// not the server, sets the pace. --only serves one side for the given seconds and nothing else (for a profiler).
#include "BenchSupport.h"
#include "ChannelBench.h"

#include "core/MVPHPDebugManager.h"
#include "core/MainDebugWindow.h"
#include "framework/Listbox.h"
#include "shell/App.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

struct LoadResult {
  long ok = 0;
  long failed = 0;
  double seconds = 0;
  double p50us = 0;
  double p99us = 0;
  double maxUs = 0;
  double cpuSeconds = 0;  // this process's event-loop thread, user and system
  double rate() const { return seconds > 0 ? double(ok) / seconds : 0; }
};

double threadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Runs the load generator against port while this process's event loop serves it.
LoadResult runLoad(quint16 port, const QStringList& budget) {
  const double cpuBefore = threadCpuSeconds();
  const QHash<QByteArray, QByteArray> fields = BenchSupport::runLoadProgram(
      QStringLiteral(INGEST_LOAD_PATH), QStringList{QString::number(port)} + budget +
                                            QStringList{QStringLiteral("--connections"), QStringLiteral("8")});
  LoadResult result;
  result.cpuSeconds = threadCpuSeconds() - cpuBefore;
  result.ok = fields.value("ok").toLong();
  result.failed = fields.value("failed").toLong();
  result.seconds = fields.value("seconds").toDouble();
  result.p50us = fields.value("p50_us").toDouble();
  result.p99us = fields.value("p99_us").toDouble();
  result.maxUs = fields.value("max_us").toDouble();
  return result;
}

// Slices of one side of the comparison: the counts add up, the percentiles are the slices' median.
struct Side {
  LoadResult total;
  std::vector<double> p50;
  std::vector<double> p99;

  void add(const LoadResult& slice) {
    total.ok += slice.ok;
    total.failed += slice.failed;
    total.seconds += slice.seconds;
    total.cpuSeconds += slice.cpuSeconds;
    total.maxUs = qMax(total.maxUs, slice.maxUs);
    p50.push_back(slice.p50us);
    p99.push_back(slice.p99us);
  }
  double cpuPerDocumentUs() const { return total.ok > 0 ? total.cpuSeconds * 1e6 / double(total.ok) : 0; }
  void print(const char* name, const QString& tail) const {
    std::printf("%-10s %8.0f documents/s (%ld ok, %ld failed, %.2f s), %.1f us CPU per document, "
                "reply p50 %.2f ms, p99 %.2f ms, max %.1f ms%s\n",
                name, total.rate(), total.ok, total.failed, total.seconds, cpuPerDocumentUs(),
                BenchSupport::median(p50) / 1000, BenchSupport::median(p99) / 1000, total.maxUs / 1000,
                qPrintable(tail));
  }
};

struct Burst {
  LoadResult load;
  double longestGapMs = 0;
};

// 20,000 documents as fast as 8 connections take them, while a 10 ms timer notes its longest gap.
Burst runBurst(quint16 port) {
  const BenchSupport::TimerGaps gaps(10);
  Burst burst;
  burst.load = runLoad(port, {QStringLiteral("--count"), QStringLiteral("20000")});
  burst.longestGapMs = gaps.longestMs();
  return burst;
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
  const QStringList arguments = app.arguments();
  const double seconds = arguments.size() > 1 && !arguments[1].startsWith(QLatin1String("--"))
                             ? arguments[1].toDouble()
                             : 3.0;
  const qsizetype only = arguments.indexOf(QStringLiteral("--only"));
  const QString onlySide = only > 0 ? arguments.value(only + 1) : QString();

  class MainDebugWindow* console = MainDebugWindow();
  Listbox* list = console->Control<Listbox>(QStringLiteral("MainListBox"));
  const quint16 port = ChannelBench::startListening();
  if (port == 0)
    return 1;
  BareServer bare;
  const auto budget = [](double s) { return QStringList{QStringLiteral("--seconds"), QString::number(s)}; };

  if (arguments.contains(QStringLiteral("--hide-console")))
    console->hide();

  if (!onlySide.isEmpty()) {
    const LoadResult result = runLoad(onlySide == QLatin1String("bare") ? bare.Port() : port, budget(seconds));
    std::printf("%s: %.0f documents/s, reply p99 %.2f ms\n", qPrintable(onlySide), result.rate(), result.p99us / 1000);
    console->toogleListenButton_MouseDown();
    return 0;
  }

  constexpr int kSlices = 3;
  Side vetrano;
  Side reference;
  for (int slice = 0; slice < kSlices; ++slice) {
    // Each goes first in turn, so neither always meets the machine right after the other.
    if (slice % 2 == 0) {
      vetrano.add(runLoad(port, budget(seconds / kSlices)));
      reference.add(runLoad(bare.Port(), budget(seconds / kSlices)));
    } else {
      reference.add(runLoad(bare.Port(), budget(seconds / kSlices)));
      vetrano.add(runLoad(port, budget(seconds / kSlices)));
    }
  }
  const int rows = list->ListCount();
  vetrano.print("vetrano:", QStringLiteral(", rows %1: %2").arg(rows).arg(
                                rows == vetrano.total.ok ? QStringLiteral("every ok became a row")
                                                         : QStringLiteral("ROWS AND ANSWERS DIFFER")));
  reference.print("bare loop:", QString());
  std::printf("ratio:     %8.1f %% (goal >= 85 %%); p99 reply latency %+.2f ms against the bare loop (goal <= +2 ms); "
              "CPU per document %.2fx the bare loop's\n",
              100.0 * vetrano.total.rate() / reference.total.rate(),
              (BenchSupport::median(vetrano.p99) - BenchSupport::median(reference.p99)) / 1000,
              vetrano.cpuPerDocumentUs() / reference.cpuPerDocumentUs());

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
