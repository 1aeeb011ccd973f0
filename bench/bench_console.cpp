// The Debug Console with a million rows, on the offscreen platform:
//   build/bench/bench_console [--benchmark_filter=...]
// Mixed heights: every tenth row is a message of four lines (a short print_r), the others one
// line of 60 characters.
// ResidentMemory: RSS after 1,000,000 one-line rows of 60 characters (counter rss_mb), handed
// to the view 1000 at a time; it runs first, so that no earlier benchmark's freed memory counts.
// TraceIndent: what a trace of 20,000 calls adds to the RSS.
// InsertAtTop/N: one row inserted at the top of a console that holds N rows of mixed heights,
// and handed to the view as a row that arrives alone in its event-loop turn would be (the worst
// case for grouping). Each repetition starts again from N rows and inserts 1000 more, mixed as
// well. Compare the median per insert at N = 1000 and N = 1000000.
// AppendAtBottom/N: the same for a two-column list that appends (as the Data Inspector does),
// a name and a value per row, every tenth value of four lines.
// ClearMessages: "Clear Messages" on 1,000,000 rows of mixed heights, until the call returns;
// freed_ms is the time until the rows' memory is back, longest_turn_ms the longest event-loop
// turn in between.
// ScrollFrame/kind: the console shown at 900 x 700 with 1,000,000 rows of mixed heights; one
// frame is a scroll followed by a full repaint of the list. kind 0: three lines down per frame
// (a wheel notch) from the middle of the list; 1: a jump to a random place (a drag of the
// scroll bar); 2: three lines down per frame inside a row of 100,000 lines.
#include "BenchSupport.h"

#include "core/MainDebugWindow.h"
#include "framework/Listbox.h"
#include "shell/App.h"
#include "shell/Pictures.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <vector>

namespace {

class MainDebugWindow* console() { return MainDebugWindow(); }
Listbox* consoleList() { return console()->Control<Listbox>(QStringLiteral("MainListBox")); }

QString mixedText(long n) {
  if (n % 10 != 0)
    return BenchSupport::sixtyCharacterText(n);
  return QStringLiteral("  Array\n(\n    [id] => %1\n)").arg(n);
}

// Brings the console to exactly n rows, the view included, handing the rows to the view every
// batch rows, as rows that arrive over time reach it.
void fillTo(long n, bool mixed, long batch = 1000) {
  Listbox* list = consoleList();
  if (list->ListCount() > n)
    list->DeleteAllRows();
  BenchSupport::waitForRetiredRows(list);
  const PicturePtr icon = about_16();
  for (long i = list->ListCount(); i < n; ++i) {
    console()->ShowString(2, icon, mixed ? mixedText(i) : BenchSupport::sixtyCharacterText(i));
    if (i % batch == 0)
      list->Model()->Flush();
  }
  list->ListCount();
  QCoreApplication::processEvents();
}

void ResidentMemory(benchmark::State& state) {
  consoleList()->DeleteAllRows();
  BenchSupport::waitForRetiredRows(consoleList());
  for (auto _ : state)
    fillTo(1000000, false);
  state.counters["rss_mb"] = double(BenchSupport::residentKilobytes()) / 1024.0;
  state.counters["rows"] = consoleList()->ListCount();
}
BENCHMARK(ResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// A trace of 20,000 calls, indented by 40,000, 39,998, ... blanks, the way the dispatcher shows
// it: the growth of the resident set (run it alone, with --benchmark_filter=TraceIndent).
void TraceIndent(benchmark::State& state) {
  const int calls = 20000;
  const long before = BenchSupport::residentKilobytes();
  for (auto _ : state) {
    console()->ShowString(2, QString());
    for (int i = 0; i < calls; ++i)
      console()->ShowString(2, i == calls - 1 ? picts_16() : PicturePtr(), qsizetype(2) * (calls - i),
                            QStringLiteral("f%1(  ) [a.php : %1]").arg(i));
    consoleList()->ListCount();
  }
  state.counters["rss_growth_mb"] = double(BenchSupport::residentKilobytes() - before) / 1024.0;
}
BENCHMARK(TraceIndent)->Iterations(1)->Unit(benchmark::kMillisecond);

void InsertAtTop(benchmark::State& state) {
  Listbox* list = consoleList();
  ListboxModel* model = list->Model();
  const PicturePtr icon = exp_16();
  // Start from a fresh list at every repetition.
  list->DeleteAllRows();
  fillTo(state.range(0), true);
  long n = 0;
  std::vector<double> samples;
  samples.reserve(size_t(state.max_iterations));
  for (auto _ : state) {
    const QString text = mixedText(n++);
    const auto start = std::chrono::steady_clock::now();
    console()->ShowString(2, icon, text);
    model->Flush();
    const auto end = std::chrono::steady_clock::now();
    samples.push_back(std::chrono::duration<double>(end - start).count());
    state.SetIterationTime(samples.back());
  }
  state.counters["insert_max_us"] = *std::max_element(samples.begin(), samples.end()) * 1e6;
  state.counters["insert_median_us"] = BenchSupport::median(samples) * 1e6;
  state.counters["rows_at_end"] = list->ListCount();
}
BENCHMARK(InsertAtTop)->Arg(1000)->Arg(1000000)->UseManualTime()->Iterations(1000)->Repetitions(5)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void AppendAtBottom(benchmark::State& state) {
  Listbox list(2);
  list.SetColumnWidths(QStringLiteral("150"));
  list.resize(600, 400);
  list.show();
  for (long i = 0; i < state.range(0); ++i) {
    list.AddRow(QStringLiteral("$var%1").arg(i));
    list.SetCell(int(i), 1, mixedText(i));
  }
  list.ListCount();
  QCoreApplication::processEvents();
  long n = state.range(0);
  std::vector<double> samples;
  samples.reserve(size_t(state.max_iterations));
  for (auto _ : state) {
    const QString name = QStringLiteral("$var%1").arg(n);
    const QString value = mixedText(n++);
    const auto start = std::chrono::steady_clock::now();
    list.AddRow(name);
    list.SetCell(list.ListCount() - 1, 1, value);
    list.Model()->Flush();
    const auto end = std::chrono::steady_clock::now();
    samples.push_back(std::chrono::duration<double>(end - start).count());
    state.SetIterationTime(samples.back());
  }
  state.counters["append_median_us"] = BenchSupport::median(samples) * 1e6;
}
BENCHMARK(AppendAtBottom)->Arg(1000)->Arg(1000000)->UseManualTime()->Iterations(1000)->Repetitions(3)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void ClearMessages(benchmark::State& state) {
  double freedMs = 0;
  qint64 longestTurnNs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fillTo(1000000, true);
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

void ScrollFrame(benchmark::State& state) {
  const int kind = int(state.range(0));
  Listbox* list = consoleList();
  console()->resize(900, 700);
  console()->Show();
  fillTo(1000000, true);
  if (kind == 2) {
    QString tall;
    for (int i = 0; i < 100000; ++i)
      tall += BenchSupport::sixtyCharacterText(i) + QLatin1Char('\n');
    // The newest row, at the top; the frames start in its middle.
    console()->ShowString(2, about_16(), tall);
    list->ListCount();
  }
  QCoreApplication::processEvents();
  QScrollBar* bar = list->verticalScrollBar();
  bar->setValue(kind == 2 ? bar->singleStep() * 50000 : bar->maximum() / 2);
  QRandomGenerator random(7);
  std::vector<double> samples;
  samples.reserve(size_t(state.max_iterations));
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (kind == 1)
      bar->setValue(int(random.bounded(bar->maximum())));
    else
      bar->setValue(bar->value() + 3 * bar->singleStep());
    list->viewport()->repaint();
    const auto end = std::chrono::steady_clock::now();
    samples.push_back(std::chrono::duration<double>(end - start).count());
    state.SetIterationTime(samples.back());
  }
  state.counters["frame_median_us"] = BenchSupport::median(samples) * 1e6;
  state.counters["frame_max_us"] = *std::max_element(samples.begin(), samples.end()) * 1e6;
  if (kind == 2)
    console()->MainCMM_Action(QStringLiteral("Clear Messages"));
}
BENCHMARK(ScrollFrame)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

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
