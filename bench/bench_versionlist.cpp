// Scanning a version list from the network: the cost must grow with the reply's size and no
// faster, also for replies built to be expensive (many entities, many download entries, a
// version of a million parts). Run: build-bench/bench/bench_versionlist
#include "BenchSupport.h"
#include "support/MacPADVersionCheckSocket.h"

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

void BM_ManyDownloads(benchmark::State& state) { scan(state, manyDownloads); }
void BM_ManyEntities(benchmark::State& state) { scan(state, manyEntities); }
void BM_LongVersion(benchmark::State& state) { scan(state, longVersion); }

constexpr int64_t kMB = 1024 * 1024;
BENCHMARK(BM_ManyDownloads)->RangeMultiplier(4)->Range(kMB, 64 * kMB)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_ManyEntities)->RangeMultiplier(4)->Range(kMB, 64 * kMB)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_LongVersion)->RangeMultiplier(4)->Range(kMB, 64 * kMB)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
