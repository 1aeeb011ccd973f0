// The Debug Console with a million rows, on the offscreen platform:
//   build/bench/bench_console [--benchmark_filter=...]
// InsertAtTop/N: one row inserted at the top of a console that holds N rows, and handed to the
// view as a row that arrives alone in its event-loop turn would be (the worst case for
// grouping). Each repetition starts again from N rows and inserts 1000 more. Compare the median
// per insert at N = 1000 and N = 1000000.
// ClearMessages: "Clear Messages" on 1,000,000 rows, until the call returns; the counter
// freed_ms is the time until the rows' memory is back, longest_turn_ms the longest event-loop
// turn in between.
// ResidentMemory: RSS after 1,000,000 rows of 60 characters (counter rss_mb); it runs first, so
// that no earlier benchmark's freed memory counts.
#include "BenchSupport.h"

#include "core/MainDebugWindow.h"
#include "framework/Listbox.h"
#include "shell/App.h"
#include "shell/Pictures.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <vector>

namespace {

class MainDebugWindow* console() { return MainDebugWindow(); }
Listbox* consoleList() { return console()->Control<Listbox>(QStringLiteral("MainListBox")); }

// Brings the console to exactly n rows, the view included.
void fillTo(long n) {
  Listbox* list = consoleList();
  if (list->ListCount() > n)
    list->DeleteAllRows();
  while (list->Model()->RetiredCount() > 0)
    QCoreApplication::processEvents();
  const PicturePtr icon = about_16();
  for (long i = list->ListCount(); i < n; ++i)
    console()->ShowString(2, icon, BenchSupport::sixtyCharacterText(i));
  list->ListCount();
  QCoreApplication::processEvents();
}

void ResidentMemory(benchmark::State& state) {
  consoleList()->DeleteAllRows();
  while (consoleList()->Model()->RetiredCount() > 0)
    QCoreApplication::processEvents();
  for (auto _ : state)
    fillTo(1000000);
  state.counters["rss_mb"] = double(BenchSupport::residentKilobytes()) / 1024.0;
  state.counters["rows"] = consoleList()->ListCount();
}
BENCHMARK(ResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void InsertAtTop(benchmark::State& state) {
  Listbox* list = consoleList();
  ListboxModel* model = list->Model();
  const PicturePtr icon = exp_16();
  // Start from a fresh list at every repetition.
  list->DeleteAllRows();
  fillTo(state.range(0));
  long n = 0;
  std::vector<double> samples;
  samples.reserve(size_t(state.max_iterations));
  for (auto _ : state) {
    const QString text = BenchSupport::sixtyCharacterText(n++);
    const auto start = std::chrono::steady_clock::now();
    console()->ShowString(2, icon, text);
    model->Flush();
    const auto end = std::chrono::steady_clock::now();
    samples.push_back(std::chrono::duration<double>(end - start).count());
    state.SetIterationTime(samples.back());
  }
  std::nth_element(samples.begin(), samples.begin() + qsizetype(samples.size() / 2), samples.end());
  state.counters["insert_median_us"] = samples[samples.size() / 2] * 1e6;
  state.counters["rows_at_end"] = list->ListCount();
}
BENCHMARK(InsertAtTop)->Arg(1000)->Arg(1000000)->UseManualTime()->Iterations(1000)->Repetitions(5)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void ClearMessages(benchmark::State& state) {
  double freedMs = 0;
  qint64 longestTurnNs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fillTo(1000000);
    state.ResumeTiming();
    QElapsedTimer sinceClear;
    sinceClear.start();
    console()->MainCMM_Action(QStringLiteral("Clear Messages"));
    state.PauseTiming();
    QElapsedTimer turn;
    while (consoleList()->Model()->RetiredCount() > 0) {
      turn.start();
      QCoreApplication::processEvents();
      longestTurnNs = qMax(longestTurnNs, turn.nsecsElapsed());
    }
    freedMs = double(sinceClear.nsecsElapsed()) / 1e6;
    state.ResumeTiming();
  }
  state.counters["freed_ms"] = freedMs;
  state.counters["longest_turn_ms"] = double(longestTurnNs) / 1e6;
}
BENCHMARK(ClearMessages)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  BenchSupport::prepareOffscreen();
  class App app(argc, argv);
  App()->Init();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
