// The Data Inspector, the Source View and the geometry writes, offscreen:
//   build-bench/bench/bench_windows
// 1. 100,000 AddVariable calls with 80-character values: time per row, and resident memory per
//    row against the size of the row's texts (UTF-16, as they are held).
// 2. Source files of 1 MB and 10 MB, each sent as a real "source" document through
//    processIncoming: the time of that call (parse, Base64, decoding, ShowSource), the time until
//    the event loop turns again, and the longest gap of a 5 ms timer meanwhile (the longest
//    the event loop was held). Once with the Source View hidden, as it is at start, once shown.
// 3. Geometry: 120 moves of the shown Debug Console, one every 16 ms as in a drag. Per event, the
//    time the event loop spends: with a write of the preferences file for each event (the plain
//    rule) and with the writes spaced as MVTools spaces them. The preferences folder is a
//    temporary folder on the disk that holds /tmp.
#include "BenchSupport.h"

#include "core/DataInspectorWindow.h"
#include "core/MVDebugSourceBrowser.h"
#include "core/MVPHPDebugManager.h"
#include "core/MainDebugWindow.h"
#include "framework/Listbox.h"
#include "prefs/MVPreferences.h"
#include "prefs/MVTools.h"
#include "shell/App.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

void addVariables() {
  Listbox* list = DataInspectorWindow()->Control<Listbox>(QStringLiteral("KVListBox"));
  constexpr int kRows = 100000;
  // The texts are made first, so that only what the list keeps of them counts.
  std::vector<std::pair<QString, QString>> variables;
  variables.reserve(kRows);
  qint64 textBytes = 0;
  for (int i = 0; i < kRows; ++i) {
    QString value = QStringLiteral("array ( 'id' => %1, 'name' => 'entry ").arg(i, 8, 10, QLatin1Char('0'));
    value += QString(80 - value.size(), QLatin1Char('x'));
    QString name = QStringLiteral("$row[%1]").arg(i);
    textBytes += (name.size() + value.size()) * qint64(sizeof(QChar));
    variables.emplace_back(std::move(name), std::move(value));
  }
  BenchSupport::settle();
  const long before = BenchSupport::residentKilobytes();
  QElapsedTimer clock;
  clock.start();
  for (auto& [name, value] : variables)
    DataInspectorWindow()->AddVariable(name, value);
  const double addMs = BenchSupport::msSince(clock);
  list->ListCount();  // every row handed to the view
  const double withViewMs = BenchSupport::msSince(clock);
  variables.clear();
  variables.shrink_to_fit();
  BenchSupport::settle();
  const long after = BenchSupport::residentKilobytes();
  const double perRow = double(after - before) * 1024.0 / kRows;
  std::printf("AddVariable: %d rows in %.1f ms (%.2f us/row; %.1f ms with the view told), rows %d\n", kRows, addMs,
              addMs * 1000.0 / kRows, withViewMs, list->ListCount());
  std::printf("  memory: %.0f bytes/row resident, texts %.0f bytes/row: %.2fx (goal <= 2x)\n", perRow,
              double(textBytes) / kRows, perRow / (double(textBytes) / kRows));
  list->DeleteAllRows();
  BenchSupport::waitForRetiredRows(list);
}

QByteArray sourceDocument(const QByteArray& name, const QByteArray& source) {
  return "<debug><type>source</type><data><name>" + name.toBase64() + "</name><source>" + source.toBase64() +
         "</source></data></debug>";
}

void showSource(const char* label, qsizetype size, bool shown) {
  static int serial = 0;
  const QByteArray document =
      sourceDocument("/srv/www/app/file" + QByteArray::number(++serial) + ".php", BenchSupport::phpSource(size));
  class MVDebugSourceBrowser* view = MVDebugSourceBrowser();
  if (shown)
    view->Show();
  else
    view->Hide();
  BenchSupport::settle();
  const long before = BenchSupport::residentKilobytes();

  QEventLoop loop;
  BenchSupport::TimerGaps gaps(5);
  // The view shows the file within ShowSource: the loop ends at the first tick after it.
  QObject::connect(&gaps.timer(), &QTimer::timeout, &loop, [&] { loop.quit(); });
  double callMs = 0;
  QElapsedTimer clock;
  QTimer::singleShot(0, [&] {
    clock.start();
    App()->thePHPDebugManager->processIncoming(document);
    callMs = BenchSupport::msSince(clock);
  });
  loop.exec();
  const double filledMs = BenchSupport::msSince(clock);
  const double longestGapMs = gaps.longestMs();
  const long after = BenchSupport::residentKilobytes();
  // The same document again: its name is held, so this is the message's way without the view.
  clock.start();
  App()->thePHPDebugManager->processIncoming(document);
  const double repeatMs = BenchSupport::msSince(clock);
  std::printf("%s source, view %s: processIncoming %.1f ms (%.1f ms of it before the view: the same document "
              "again), whole file in the field after %.1f ms, longest 5 ms timer gap %.1f ms, rss +%.1f MB\n",
              label, shown ? "shown " : "hidden", callMs, repeatMs, filledMs, longestGapMs,
              double(after - before) / 1024.0);
}

struct Spread {
  double median = 0, p90 = 0, max = 0, total = 0;
};

Spread spreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  Spread s;
  for (double v : values)
    s.total += v;
  s.median = values[values.size() / 2];
  s.p90 = values[values.size() * 9 / 10];
  s.max = values.back();
  return s;
}

// A drag of the Debug Console: 120 moves, one per 16 ms tick. writeEach adds the plain rule's
// write of the preferences file for every event.
Spread drag(bool writeEach) {
  class MainDebugWindow* console = MainDebugWindow();
  MVPreferences* prefs = App()->thePreferences.get();
  const QString key = kPrefWindowPositionPrefix + kWindowPostfixMainDebug;
  std::vector<double> perEvent;
  QEventLoop loop;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  tick.setInterval(16);
  int step = 0;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    QElapsedTimer clock;
    clock.start();
    console->move(100 + step % 200, 80 + step % 50);
    QCoreApplication::processEvents();
    if (writeEach)
      prefs->SetProperty(key, QStringLiteral("%1,%2").arg(console->x()).arg(console->y()));
    perEvent.push_back(BenchSupport::msSince(clock));
    if (++step == 120)
      loop.quit();
  });
  tick.start();
  loop.exec();
  MVTools::FlushPendingGeometry();
  return spreadOf(perEvent);
}

void geometry() {
  MainDebugWindow()->Show();
  BenchSupport::settle();
  for (int round = 1; round <= 3; ++round) {
    const Spread each = drag(true);
    const Spread spaced = drag(false);
    std::printf("drag %d, ms per move event: write each event median %.2f p90 %.2f max %.2f (%.0f ms in 120 events); "
                "spaced writes median %.3f p90 %.3f max %.2f (%.0f ms)\n",
                round, each.median, each.p90, each.max, each.total, spaced.median, spaced.p90, spaced.max,
                spaced.total);
  }
}

}  // namespace

int main(int argc, char** argv) {
  BenchSupport::prepareOffscreen();
  class App app(argc, argv);
  App()->Init();
  BenchSupport::settle();

  addVariables();
  for (bool shown : {false, true}) {
    showSource("1 MB", 1024 * 1024, shown);
    showSource("10 MB", 10 * 1024 * 1024, shown);
  }
  geometry();
  return 0;
}
