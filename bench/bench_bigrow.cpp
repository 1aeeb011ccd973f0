// What a very large message costs the messages after it, end to end, offscreen:
//   build/bench/bench_bigrow [bytes, default 60000000] [small messages per phase, default 20]
// The real App listens on a loopback port (switched on through the console's switch) with the
// Debug Console shown, so that every row is painted. bigrow_load sends documents one after
// another, each on its own connection, and times each from connecting to the end of its "ok".
// Phases, in one run: small messages with no big row in the list; one message of <bytes>
// characters on one line; small messages again; then, after a clear, the same bytes in lines of
// 60 characters (a tall row) and small messages again. After each phase the process idles for
// two seconds and reports the CPU time it used meanwhile (work left behind by the phase).
#include "BenchSupport.h"
#include "ChannelBench.h"

#include "core/MVPHPDebugManager.h"
#include "core/MainDebugWindow.h"
#include "framework/Listbox.h"
#include "prefs/MVPreferences.h"
#include "shell/App.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

struct Answers {
  long ok = 0;
  long failed = 0;
  std::vector<double> ms;
  double max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

Answers runLoad(quint16 port, const QStringList& arguments) {
  const QHash<QByteArray, QByteArray> fields =
      BenchSupport::runLoadProgram(QStringLiteral(BIGROW_LOAD_PATH), QStringList{QString::number(port)} + arguments);
  Answers answers;
  answers.ok = fields.value("ok").toLong();
  answers.failed = fields.value("failed").toLong();
  for (const QByteArray& value : fields.value("ms").split(','))
    if (!value.isEmpty())
      answers.ms.push_back(value.toDouble());
  return answers;
}

double cpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// CPU time used while the event loop idles for two seconds.
double idleCpuMs() {
  const double before = cpuMs();
  QEventLoop loop;
  QTimer::singleShot(2000, &loop, &QEventLoop::quit);
  loop.exec();
  return cpuMs() - before;
}

void reportSmall(const char* phase, quint16 port, const QString& count) {
  const Answers small = runLoad(port, {QStringLiteral("small"), count});
  const double idle = idleCpuMs();
  std::printf("%-28s %2ld ok, %ld failed: median %8.2f ms, max %8.2f ms; then %6.0f ms CPU in 2 s idle\n", phase,
              small.ok, small.failed, BenchSupport::median(small.ms), small.max(), idle);
}

void reportBig(const char* phase, quint16 port, const QString& bytes, const QString& shape) {
  const Answers big = runLoad(port, {QStringLiteral("big"), bytes, shape});
  const double idle = idleCpuMs();
  std::printf("%-28s %2ld ok, %ld failed: %8.2f ms; then %6.0f ms CPU in 2 s idle\n", phase, big.ok, big.failed,
              big.max(), idle);
}

}  // namespace

int main(int argc, char** argv) {
  BenchSupport::prepareOffscreen();
  class App app(argc, argv);
  App()->Init();
  const QString bytes = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("60000000");
  const QString count = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("20");

  class MainDebugWindow* console = MainDebugWindow();
  console->resize(900, 700);
  console->Show();
  Listbox* list = console->Control<Listbox>(QStringLiteral("MainListBox"));

  const quint16 port = ChannelBench::startListening();
  if (!port)
    return 1;

  std::printf("big message: %s characters; %s small messages per phase\n", qPrintable(bytes), qPrintable(count));
  reportSmall("small, no big row:", port, count);
  reportBig("big row, one line:", port, bytes, QStringLiteral("line"));
  reportSmall("small, after one-line row:", port, count);
  console->MainCMM_Action(QStringLiteral("Clear Messages"));
  reportSmall("small, after clear:", port, count);
  reportBig("big row, 60-char lines:", port, bytes, QStringLiteral("lines"));
  reportSmall("small, after tall row:", port, count);
  std::printf("rows %d, rss %.0f MB (peak %.0f MB)\n", list->ListCount(),
              double(BenchSupport::residentKilobytes()) / 1024.0,
              double(BenchSupport::peakResidentKilobytes()) / 1024.0);

  console->toogleListenButton_MouseDown();
  return 0;
}
