// Scanning a version list from the network: the cost must grow with the reply's size and no
// faster, also for replies built to be expensive (many entities, many download entries, a
// version of a million parts). Then the update-check window filled from a list whose release
// notes are one unbroken line: the longest the event loop is held, as the longest gap of a 5 ms
// timer, from the reply's scan to the window's fields laid out (goal: under 100 ms at 1 MB).
// Run: build-bench/bench/bench_versionlist
#include "BenchSupport.h"
#include "shell/App.h"
#include "support/CheckVersionWindow.h"
#include "support/MacPADVersionCheckSocket.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

QByteArray filled(QByteArray head, const QByteArray& unit, const QByteArray& tail, qsizetype size) {
  head.reserve(size + tail.size());
  while (head.size() + unit.size() + tail.size() <= size)
    head += unit;
  return head + tail;
}

QByteArray manyDownloads(qsizetype size) {
  return filled("<?xml?><key>productVersion</key><string>2.1</string><key>productDownloadURL</key><array>",
                "<string>http://mirror.example/x?a=1&amp;b=2</string>", "</array>", size);
}

QByteArray manyEntities(qsizetype size) {
  return filled("<?xml?><key>productVersion</key><string>2.1</string><key>productReleaseNotes</key><string>",
                "&amp;lt;&lt;&gt;&quot;x", "</string>", size);
}

QByteArray longVersion(qsizetype size) {
  return filled("<?xml?><key>productVersion</key><string>", "1.2a", "</string>", size);
}

void scan(benchmark::State& state, QByteArray (*reply)(qsizetype)) {
  const QByteArray content = reply(state.range(0));
  MacPADVersionCheckSocket socket;
  socket.CheckVersion(QString(), QStringLiteral("1.0 [build 0]"));
  for (auto _ : state) {
    socket.HandlePageReceived(QString(), 200, InternetHeaders(), content);
    benchmark::DoNotOptimize(socket.ErrorMessage());
  }
  state.SetBytesProcessed(state.iterations() * content.size());
  state.SetComplexityN(state.range(0));
  state.counters["process_peak_rss_MB"] = double(BenchSupport::peakResidentKilobytes()) / 1024;
}

QByteArray unbrokenNotes(qsizetype size) {
  return filled("<?xml?><key>productVersion</key><string>2.1</string><key>productReleaseNotes</key><string>", "x",
                "</string>", size);
}

void BM_UnbrokenNotesInTheWindow(benchmark::State& state) {
  const QByteArray content = unbrokenNotes(state.range(0));
  class CheckVersionWindow* window = CheckVersionWindow();
  window->Show();
  auto* socket = window->Control<MacPADVersionCheckSocket>(QStringLiteral("versionSocket"));
  double longest = 0;
  for (auto _ : state) {
    BenchSupport::TimerGaps gaps(5);
    QEventLoop loop;
    QTimer::singleShot(20, [&] {
      socket->HandlePageReceived(QString(), 200, InternetHeaders(), content);
      QTimer::singleShot(200, &loop, &QEventLoop::quit);
    });
    loop.exec();
    const double stallMs = gaps.longestMs();
    state.SetIterationTime(stallMs / 1000);
    longest = std::max(longest, stallMs);
  }
  state.counters["longest_stall_ms"] = longest;
}

void BM_ManyDownloads(benchmark::State& state) { scan(state, manyDownloads); }
void BM_ManyEntities(benchmark::State& state) { scan(state, manyEntities); }
void BM_LongVersion(benchmark::State& state) { scan(state, longVersion); }

constexpr int64_t kMB = 1024 * 1024;
BENCHMARK(BM_ManyDownloads)->RangeMultiplier(4)->Range(kMB, 64 * kMB)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_ManyEntities)->RangeMultiplier(4)->Range(kMB, 64 * kMB)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_LongVersion)->RangeMultiplier(4)->Range(kMB, 64 * kMB)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_UnbrokenNotesInTheWindow)->Arg(64 * 1024)->Arg(kMB)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::prepareOffscreen();
  class App app(argc, argv);
  App()->Init();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
