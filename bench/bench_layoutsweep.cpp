// Large texts from peers, pages and files in the widgets that show them, offscreen:
//   build-bench/bench/bench_layoutsweep [largest size in characters, default 1048576]
// For each place and for sizes doubling from 4 K characters up to the largest, the time from
// handing the text over until the window is painted (the event loop held meanwhile), and how
// many characters the widget was given. A size is skipped once the one before took over 10 s.
// Places:
//   message box     Platform::MsgBox: the real box, closed by a timer as soon as it shows;
//   fatal error     TraceWindow::ShowError with the text as reason and as explanation;
//   info line       the Debug Console's ShowMessage;
//   console row     a Debug Console row of one unbroken line, and one of 60-character lines;
//   inspector row   a Data Inspector value of one unbroken line, and one of line breaks only
//                   (up to 4 million of them).
#include "BenchSupport.h"

#include "core/DataInspectorWindow.h"
#include "core/MainDebugWindow.h"
#include "framework/Listbox.h"
#include "framework/ListboxDelegate.h"
#include "framework/Platform.h"
#include "shell/App.h"
#include "shell/TraceWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace {

constexpr double kGiveUpMs = 10000;

// Shows the window and paints it whole, as a screen would.
void paint(QWidget* window) {
  window->show();
  QCoreApplication::processEvents();
  (void)window->grab();
  QCoreApplication::processEvents();
}

QString unbroken(qsizetype size) { return QString(size, QLatin1Char('x')); }

QString sixtyCharacterLines(qsizetype size) {
  QString text;
  text.reserve(size);
  while (text.size() < size)
    text += QString(59, QLatin1Char('y')) + QLatin1Char('\n');
  text.truncate(size);
  return text;
}

QString lineBreaksOnly(qsizetype size) { return QString(size, QLatin1Char('\n')); }

struct Place {
  const char* name;
  std::function<QString(qsizetype)> make;
  // Hands the text over and paints; returns how many characters the widget holds.
  std::function<qsizetype(const QString&)> show;
  // The largest size, when not the one asked for.
  qsizetype most = 0;
};

qsizetype messageBox(const QString& text) {
  qsizetype shown = -1;
  Platform::hooks().msgBox = nullptr;
  QTimer::singleShot(0, [&shown] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      (void)box->grab();
      shown = box->text().size();
      box->done(0);
    }
  });
  Platform::MsgBox(text);
  return shown;
}

qsizetype fatalError(const QString& text) {
  TraceWindow()->ShowError(text, text);
  paint(TraceWindow());
  return TraceWindow()->Control<QLabel>(QStringLiteral("ReasonField"))->text().size() +
         TraceWindow()->Control<QLabel>(QStringLiteral("ExplanationField"))->text().size();
}

qsizetype infoLine(const QString& text) {
  MainDebugWindow()->ShowMessage(text);
  paint(MainDebugWindow());
  return MainDebugWindow()->Control<QLabel>(QStringLiteral("MainInfoField"))->text().size();
}

qsizetype consoleRow(const QString& text) {
  Listbox* list = MainDebugWindow()->Control<Listbox>(QStringLiteral("MainListBox"));
  list->DeleteAllRows();
  MainDebugWindow()->ShowString(2, text);
  list->ListCount();
  const qint64 before = list->Delegate()->CharactersLaidOut();
  paint(MainDebugWindow());
  return list->Delegate()->CharactersLaidOut() - before;
}

qsizetype inspectorRow(const QString& text) {
  Listbox* list = DataInspectorWindow()->Control<Listbox>(QStringLiteral("KVListBox"));
  list->DeleteAllRows();
  DataInspectorWindow()->AddVariable(QStringLiteral("$big"), text);
  list->ListCount();
  const qint64 before = list->Delegate()->CharactersLaidOut();
  paint(DataInspectorWindow());
  return list->Delegate()->CharactersLaidOut() - before;
}

}  // namespace

int main(int argc, char** argv) {
  BenchSupport::prepareOffscreen();
  class App app(argc, argv);
  App()->Init();
  // At its design size: a first launch opens it at its minimum, where the info line has no room.
  MainDebugWindow()->resize(524, 445);
  // Painted once first, so that no figure holds a window's first showing (fonts, styles).
  for (QWidget* window : std::initializer_list<QWidget*>{MainDebugWindow(), DataInspectorWindow(), TraceWindow()})
    paint(window);
  const qsizetype largest = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1024 * 1024;

  const Place places[] = {
      {"message box, unbroken", unbroken, messageBox},
      {"fatal error, unbroken", unbroken, fatalError},
      {"info line, unbroken", unbroken, infoLine},
      {"console row, unbroken", unbroken, consoleRow},
      {"console row, 60-char lines", sixtyCharacterLines, consoleRow},
      {"inspector row, unbroken", unbroken, inspectorRow},
      {"inspector row, line breaks", lineBreaksOnly, inspectorRow, 4 * 1024 * 1024},
  };
  std::printf("%-30s %10s %12s %16s\n", "place", "characters", "ms", "characters shown");
  for (const Place& place : places) {
    for (qsizetype size = 4 * 1024; size <= (place.most ? place.most : largest); size *= 2) {
      const QString text = place.make(size);
      QElapsedTimer clock;
      clock.start();
      const qsizetype shown = place.show(text);
      const double ms = BenchSupport::msSince(clock);
      std::printf("%-30s %10lld %12.1f %16lld\n", place.name, (long long)size, ms, (long long)shown);
      std::fflush(stdout);
      if (ms > kGiveUpMs)
        break;
    }
    // What one place leaves in a window is not painted again in the next one's figures.
    MainDebugWindow()->ShowMessage(QStringLiteral("Welcome!"));
  }
  return 0;
}
