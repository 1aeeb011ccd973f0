// Throughput of the message parser, per message type:
//   build-bench/bench/bench_dispatch [--benchmark_filter=...]
// The Hostile* rows are documents a peer can send to make a parser do more than linear work: a
// deep trace, one call with many arguments, several trace or state elements. Each runs at three
// sizes, 1x, 10x and 100x; the counters s/B (time per input byte) and peak_B/B (growth of the
// resident set while the document is handled, rows kept included, per input byte) stay flat
// across the three sizes when the cost is linear.
#include "BenchSupport.h"

#include "core/DataInspectorWindow.h"
#include "core/MVPHPDebugManager.h"
#include "core/MainDebugWindow.h"
#include "framework/Listbox.h"
#include "shell/App.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

// The phrase repeats until the text reaches 540 characters, then the text is cut to exactly 540,
// so every message document has the same size.
QByteArray messageDocument() {
  QByteArray text = "PHP[2] Notice: Undefined index: user in /srv/www/app/controllers/account.php ";
  while (text.size() < 540)
    text += "and more detail ";
  return "<debug><type>message</type><data>" + text.left(540) + "</data></debug>";
}

// Each call has its own file, class and line, with three arguments, so a call's size grows
// slightly as the index gains digits.
QByteArray calls(int count) {
  QByteArray xml;
  for (int i = 0; i < count; ++i)
    xml += "<call><file>/srv/www/app/lib/module" + QByteArray::number(i) +
           ".php</file><class>Module" + QByteArray::number(i) + "</class><function>handle</function><line>" +
           QByteArray::number(10 + i) + "</line><args><arg>$request</arg><arg>'id'</arg><arg>42</arg></args></call>";
  return xml;
}

QByteArray traceOf(const QByteArray& traces) {
  return "<debug><type>trace</type><data>" + traces + "</data></debug>";
}

QByteArray traceDocument(int count) { return traceOf("<trace>" + calls(count) + "</trace>"); }

// Both the variable's name and its value are base64-encoded in the document.
QByteArray vars(int count) {
  QByteArray xml;
  for (int i = 0; i < count; ++i)
    xml += "<var><info>" + ("$variable" + QByteArray::number(i)).toBase64() + "</info><value>" +
           QByteArray("array ( 'key' => 'value', 'n' => 12 )").toBase64() + "</value></var>";
  return xml;
}

QByteArray stateDocument(int count) {
  return "<debug><type>state</type><data><state>" + vars(count) + "</state></data></debug>";
}

// The hostile documents, each of size n.
QByteArray emptyCalls(int n) { return traceOf("<trace>" + QByteArray("<call/>").repeated(n) + "</trace>"); }
// A single call whose argument list holds n identical arguments.
QByteArray manyArguments(int n) {
  return traceOf("<trace><call><function>f</function><args>" + QByteArray("<arg>x</arg>").repeated(n) +
                 "</args></call></trace>");
}
// Two full traces of n calls each in one document.
QByteArray twoTraces(int n) {
  return traceOf("<trace>" + calls(n) + "</trace><trace>" + calls(n) + "</trace>");
}
// n empty calls followed by a second, empty trace element.
QByteArray emptyCallsAndEmptyTrace(int n) {
  return traceOf("<trace>" + QByteArray("<call/>").repeated(n) + "</trace><trace/>");
}
// n variables followed by a second, empty state element.
QByteArray varsAndEmptyState(int n) {
  return "<debug><type>state</type><data><state>" + vars(n) + "</state><state/></data></debug>";
}

// The source is cut to exactly 1 MiB before encoding; index makes the file name distinct.
QByteArray sourceDocument(int index) {
  QByteArray source;
  while (source.size() < 1024 * 1024)
    source += "<?php\n// a line of PHP source to fill the file up to one megabyte\n$x = 1 + 2;\n";
  return "<debug><type>source</type><data><name>" + ("/srv/www/file" + QByteArray::number(index) + ".php").toBase64() +
         "</name><source>" + source.left(1024 * 1024).toBase64() + "</source></data></debug>";
}

// Empties both the console list and the Data Inspector's key-value list.
void clearRows() {
  MainDebugWindow()->Control<Listbox>(QStringLiteral("MainListBox"))->DeleteAllRows();
  DataInspectorWindow()->Control<Listbox>(QStringLiteral("KVListBox"))->DeleteAllRows();
}

// Clears the lists and waits until their rows are really freed.
void releaseRows() {
  clearRows();
  clearRows();
  // Then waits for each list's retired rows to reach zero.
  BenchSupport::waitForRetiredRows(MainDebugWindow()->Control<Listbox>(QStringLiteral("MainListBox")));
  BenchSupport::waitForRetiredRows(DataInspectorWindow()->Control<Listbox>(QStringLiteral("KVListBox")));
  // Gives freed heap back to the system, so the next resident-size reading starts from the emptied
  // lists.
  malloc_trim(0);
}

// Feeds the same document on every iteration. Every 100,000 documents the lists are emptied with
// the timer paused, so stored rows stay bounded and the clearing is not counted.
void run(benchmark::State& state, const QByteArray& document) {
  MVPHPDebugManager* manager = App()->thePHPDebugManager.get();
  int n = 0;
  for (auto _ : state) {
    manager->processIncoming(document);
    if (++n % 100000 == 0) {
      state.PauseTiming();
      clearRows();
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
  // Items are documents; bytes are iterations times the document's size.
  state.SetBytesProcessed(state.iterations() * document.size());
  // A rate counter: the iteration count divided by the elapsed time.
  state.counters["messages/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  // Leaves the lists empty for the next benchmark.
  clearRows();
}

void BM_Message(benchmark::State& state) { run(state, messageDocument()); }
void BM_Trace10(benchmark::State& state) { run(state, traceDocument(10)); }
void BM_Trace200(benchmark::State& state) { run(state, traceDocument(200)); }
void BM_State20(benchmark::State& state) { run(state, stateDocument(20)); }

void BM_Source1MB(benchmark::State& state) {
  // Every file name is new, so each document is really stored and shown.
  MVPHPDebugManager* manager = App()->thePHPDebugManager.get();
  // state.iterations() is still 0 before the loop, so the first 64 documents are named 0 to 63.
  std::vector<QByteArray> documents;
  for (int i = 0; i < 64; ++i)
    documents.push_back(sourceDocument(int(state.iterations()) + i));
  size_t next = 0;
  // Static, so the batch number keeps counting across calls of this function. Example: with 200
  // iterations, the refills at documents 64, 128 and 192 use names 1000 to 1063, 2000 to 2063 and
  // 3000 to 3063.
  static int batch = 0;
  for (auto _ : state) {
    // Every prepared document has been sent once; a fresh set of new names is built with timing
    // paused.
    if (next == documents.size()) {
      state.PauseTiming();
      ++batch;
      for (size_t i = 0; i < documents.size(); ++i)
        documents[i] = sourceDocument(batch * 1000 + int(i));
      next = 0;
      state.ResumeTiming();
    }
    manager->processIncoming(documents[next++]);
  }
  state.counters["messages/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// One document per iteration, the lists emptied between iterations; the resident set is measured
// around the first document.
void runHostile(benchmark::State& state, QByteArray (*make)(int)) {
  // Built once, outside the timed loop.
  const QByteArray document = make(int(state.range(0)));
  MVPHPDebugManager* manager = App()->thePHPDebugManager.get();
  releaseRows();
  // The peak is reset after the lists are emptied, so it measures growth from this baseline.
  BenchSupport::resetPeakResident();
  const long baseline = BenchSupport::residentKilobytes();
  long peak = -1;
  for (auto _ : state) {
    manager->processIncoming(document);
    state.PauseTiming();
    // Only the first document sets the peak; later iterations do not change it.
    if (peak < 0)
      peak = BenchSupport::peakResidentKilobytes();
    // Every document is followed by emptying the lists with timing paused, so each iteration
    // starts from empty lists.
    releaseRows();
    state.ResumeTiming();
  }
  const double bytes = double(document.size());
  state.SetBytesProcessed(state.iterations() * document.size());
  state.counters["doc_kB"] = bytes / 1024;
  // kIsIterationInvariantRate multiplies the byte count by the iterations and divides by the time;
  // kInvert turns this into seconds per byte. Example: 102,400 bytes handled in 5 ms give about
  // 4.9e-8 s/B.
  state.counters["s/B"] =
      benchmark::Counter(bytes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  // Growth in kB times 1024 gives bytes, per input byte. Example: 2,048 kB of growth on a 1 MiB
  // document gives 2.
  state.counters["peak_B/B"] = double(peak - baseline) * 1024 / bytes;
}

void BM_HostileEmptyCalls(benchmark::State& state) { runHostile(state, emptyCalls); }
void BM_HostileCalls(benchmark::State& state) { runHostile(state, traceDocument); }
void BM_HostileArguments(benchmark::State& state) { runHostile(state, manyArguments); }
void BM_HostileTwoTraces(benchmark::State& state) { runHostile(state, twoTraces); }
void BM_HostileEmptySecondTrace(benchmark::State& state) { runHostile(state, emptyCallsAndEmptyTrace); }
void BM_HostileEmptySecondState(benchmark::State& state) { runHostile(state, varsAndEmptyState); }

// Each argument is the n passed to the document maker, the number of repeated elements.
BENCHMARK(BM_HostileEmptyCalls)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostileCalls)->Arg(320)->Arg(3200)->Arg(32000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostileArguments)->Arg(320)->Arg(3200)->Arg(32000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostileTwoTraces)->Arg(80)->Arg(800)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostileEmptySecondTrace)->Arg(160)->Arg(1600)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostileEmptySecondState)->Arg(160)->Arg(1600)->Arg(16000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_Message);
BENCHMARK(BM_Trace10);
BENCHMARK(BM_Trace200);
BENCHMARK(BM_State20);
// A fixed count bounds how many distinct 1 MiB files the run sends: 200.
BENCHMARK(BM_Source1MB)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
  // Runs before the application object exists, so it sees the offscreen platform and the private
  // preferences folder.
  BenchSupport::prepareOffscreen();
  class App app(argc, argv);
  // The application is initialized before any benchmark reaches its manager or windows.
  app.Init();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
