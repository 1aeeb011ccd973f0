// The Source View showing large and hostile files, offscreen, the window shown:
//   build-bench/bench/bench_sourceview [case ...]     (cases: 1mb 10mb blank line cr wide bmp planes;
//                                                      all by default)
// For each file, ShowSource is called directly (the text is made first and does not count), then
// the window is painted (into a pixmap: offscreen, a repaint may not reach the widget) and the
// event loop runs until the file is on screen. Printed: the time until then, the longest gap of a
// 5 ms timer meanwhile (the longest the event loop was held), the time of one more paint, and
// the resident memory the view added: at its peak and once settled.
#include "BenchSupport.h"

#include "core/MVDebugSourceBrowser.h"
#include "shell/App.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace {

struct Case {
  const char* key;
  const char* label;
  std::function<QString()> make;
};

void show(const Case& c) {
  static int serial = 0;
  QString contents = c.make();
  const double inputMB = double(contents.size()) / (1024.0 * 1024.0);
  class MVDebugSourceBrowser* view = MVDebugSourceBrowser();
  BenchSupport::settle();
  const long before = BenchSupport::residentKilobytes();
  BenchSupport::resetPeakResident();

  QEventLoop loop;
  BenchSupport::TimerGaps gaps(5);
  QElapsedTimer clock;
  QObject::connect(&gaps.timer(), &QTimer::timeout, &loop, [&] {
    if (clock.isValid())
      loop.quit();
  });
  QTimer::singleShot(0, [&] {
    clock.start();
    view->ShowSource(QStringLiteral("/srv/www/bench%1.php").arg(++serial), contents);
    view->grab();
  });
  loop.exec();
  const double shownMs = BenchSupport::msSince(clock);
  const double longestGapMs = gaps.longestMs();
  const long peak = BenchSupport::peakResidentKilobytes();

  clock.start();
  view->grab();
  const double repaintMs = BenchSupport::msSince(clock);
  contents = QString();  // the view's copy, if it has one, stays
  BenchSupport::settle();
  const long after = BenchSupport::residentKilobytes();
  std::printf("%-34s (%.1f M characters): on screen after %.1f ms, longest 5 ms timer gap %.1f ms, repaint %.2f ms, "
              "rss peak +%.1f MB, settled +%.1f MB\n",
              c.label, inputMB, shownMs, longestGapMs, repaintMs, double(peak - before) / 1024.0,
              double(after - before) / 1024.0);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  BenchSupport::prepareOffscreen();
  class App app(argc, argv);
  App()->Init();
  MVDebugSourceBrowser()->Show();
  BenchSupport::settle();

  const Case cases[] = {
      {"1mb", "1 MB of PHP", [] { return QString::fromLatin1(BenchSupport::phpSource(1024 * 1024)); }},
      {"10mb", "10 MB of PHP", [] { return QString::fromLatin1(BenchSupport::phpSource(10 * 1024 * 1024)); }},
      {"blank", "4 M blank lines (\"\\n\")", [] { return QString(4 * 1000 * 1000, u'\n'); }},
      {"line", "one line of 8 MB", [] { return QString(8 * 1024 * 1024, u'x'); }},
      {"cr", "45 M \"\\r\" (a 60 MB message)", [] { return QString(45 * 1000 * 1000, u'\r'); }},
      // Characters new to the font: each is measured once, and a file has only so many measured.
      {"wide", "one line of 4 M wide characters, emoji and tabs",
       [] { return QString::fromUcs4(U"\u4E2D\u6587\t\U0001F600").repeated(1000 * 1000); }},
      {"bmp", "every character of the basic plane, 4 times",
       [] {
         QString text;
         for (int round = 0; round < 4; ++round)
           for (char32_t c = 0x20; c < 0x10000; ++c) {
             if (!QChar::isSurrogate(c) && c != u'\r' && c != u'\n')
               text += QChar(char16_t(c));
             if (c % 64 == 0)
               text += u'\n';
           }
         return text;
       }},
      {"planes", "every code point outside the basic plane, 4 times",
       [] {
         QString text;
         text.reserve(4 * 2 * 0x100000 + 4 * 0x100000 / 64);
         for (int round = 0; round < 4; ++round)
           for (char32_t c = 0x10000; c <= 0x10FFFF; ++c) {
             text += QChar::highSurrogate(c);
             text += QChar::lowSurrogate(c);
             if (c % 64 == 0)
               text += u'\n';
           }
         return text;
       }},
  };
  for (const Case& c : cases) {
    bool wanted = argc < 2;
    for (int i = 1; i < argc; ++i)
      wanted = wanted || qstrcmp(argv[i], c.key) == 0;
    if (wanted)
      show(c);
  }
  return 0;
}
