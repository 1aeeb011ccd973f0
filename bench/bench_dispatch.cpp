// Throughput of the message parser, per message type.
#include "core/DataInspectorWindow.h"
#include "core/MVPHPDebugManager.h"
#include "core/MainDebugWindow.h"
#include "framework/Listbox.h"
#include "shell/App.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QByteArray messageDocument() {
  QByteArray text = "PHP[2] Notice: Undefined index: user in /srv/www/app/controllers/account.php ";
  while (text.size() < 540)
    text += "and more detail ";
  return "<debug><type>message</type><data>" + text.left(540) + "</data></debug>";
}

QByteArray traceDocument(int calls) {
  QByteArray xml = "<debug><type>trace</type><data><trace>";
  for (int i = 0; i < calls; ++i)
    xml += "<call><file>/srv/www/app/lib/module" + QByteArray::number(i) +
           ".php</file><class>Module" + QByteArray::number(i) + "</class><function>handle</function><line>" +
           QByteArray::number(10 + i) + "</line><args><arg>$request</arg><arg>'id'</arg><arg>42</arg></args></call>";
  return xml + "</trace></data></debug>";
}

QByteArray stateDocument(int vars) {
  QByteArray xml = "<debug><type>state</type><data><state>";
  for (int i = 0; i < vars; ++i)
    xml += "<var><info>" + ("$variable" + QByteArray::number(i)).toBase64() + "</info><value>" +
           QByteArray("array ( 'key' => 'value', 'n' => 12 )").toBase64() + "</value></var>";
  return xml + "</state></data></debug>";
}

QByteArray sourceDocument(int index) {
  QByteArray source;
  while (source.size() < 1024 * 1024)
    source += "<?php\n// a line of PHP source to fill the file up to one megabyte\n$x = 1 + 2;\n";
  return "<debug><type>source</type><data><name>" + ("/srv/www/file" + QByteArray::number(index) + ".php").toBase64() +
         "</name><source>" + source.left(1024 * 1024).toBase64() + "</source></data></debug>";
}

void clearRows() {
  MainDebugWindow()->Control<Listbox>(QStringLiteral("MainListBox"))->DeleteAllRows();
  DataInspectorWindow()->Control<Listbox>(QStringLiteral("KVListBox"))->DeleteAllRows();
}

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
  state.SetBytesProcessed(state.iterations() * document.size());
  state.counters["messages/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  clearRows();
}

void BM_Message(benchmark::State& state) { run(state, messageDocument()); }
void BM_Trace10(benchmark::State& state) { run(state, traceDocument(10)); }
void BM_Trace200(benchmark::State& state) { run(state, traceDocument(200)); }
void BM_State20(benchmark::State& state) { run(state, stateDocument(20)); }

void BM_Source1MB(benchmark::State& state) {
  // Every file name is new, so each document is really stored and shown.
  MVPHPDebugManager* manager = App()->thePHPDebugManager.get();
  std::vector<QByteArray> documents;
  for (int i = 0; i < 64; ++i)
    documents.push_back(sourceDocument(int(state.iterations()) + i));
  size_t next = 0;
  static int batch = 0;
  for (auto _ : state) {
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

BENCHMARK(BM_Message);
BENCHMARK(BM_Trace10);
BENCHMARK(BM_Trace200);
BENCHMARK(BM_State20);
BENCHMARK(BM_Source1MB)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir config;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  class App app(argc, argv);
  app.Init();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
