/*
 * Helpers shared by the benchmark programs. They point the preferences folder at a temporary
 * directory, read the process's resident memory from /proc, build synthetic PHP and fixed-width
 * texts, drain the event loop, run external load programs and parse their key=value output, and
 * time the gaps of a precise timer. The environment helpers set variables before the application
 * object is built. The temporary folder is a single static that lives until the process exits.
 */
#include "BenchSupport.h"

#include "framework/Listbox.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <malloc.h>

namespace BenchSupport {

void usePrivateConfigFolder() {
  // Static, so the folder outlives the call; a local would be removed on return and leave
  // XDG_CONFIG_HOME naming a deleted path. Later calls reuse the same folder.
  static QTemporaryDir folder;
  qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
}

void prepareOffscreen() {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  usePrivateConfigFolder();
}

namespace {
long statusField(const char* name) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return -1;
  // The colon keeps a field whose name only begins with the requested name from matching.
  const QByteArray key = QByteArray(name) + ':';
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(key))
      return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
  return -1;
}
}  // namespace

long residentKilobytes() { return statusField("VmRSS"); }
long peakResidentKilobytes() { return statusField("VmHWM"); }

void resetPeakResident() {
  QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
  if (clearRefs.open(QIODevice::WriteOnly))
    clearRefs.write("5");
}

QByteArray phpSource(qsizetype size) {
  static const char* const kLines[] = {
      "<?php",
      "",
      "namespace App\\Controllers;",
      "    public function handle(Request $request, array $options = []): Response",
      "    {",
      "        $user = $this->users->find((int) $request->get('id'));",
      "        if ($user === null) {",
      "            throw new NotFoundException(sprintf('No user %d', $request->get('id')));",
      "        }",
      "        // Keep the session short: the next request asks again.",
      "        return new Response($this->view->render('account', ['user' => $user]));",
      "    }",
  };
  QByteArray source;
  // The loop can pass size by at most one line, and every line is shorter than 128 bytes, so the
  // buffer never grows again.
  source.reserve(size + 128);
  for (size_t i = 0; source.size() < size; ++i) {
    source += kLines[i % std::size(kLines)];
    source += '\n';
  }
  // Cuts the overshoot so the result is exactly size bytes; size 0 gives an empty array.
  source.truncate(size);
  return source;
}

double msSince(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e6; }

void settle() {
  for (int i = 0; i < 5; ++i)
    QCoreApplication::processEvents();
  malloc_trim(0);
}

QString sixtyCharacterText(long n) {
  // Example: n = 42 gives "  PHP message 0000000042: ", 26 characters, then 34 'x' to reach 60.
  QString text = QStringLiteral("  PHP message %1: ").arg(n, 10, 10, QLatin1Char('0'));
  text += QString(60 - text.size(), QLatin1Char('x'));
  return text;
}

double median(std::vector<double> values) {
  if (values.empty())
    return 0;
  // Five values pick index 2; four values also pick index 2, the upper of the two middles. The
  // vector is a by-value parameter, so nth_element reorders only this copy.
  const auto middle = values.begin() + qsizetype(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

void waitForRetiredRows(Listbox* list) {
  while (list->Model()->RetiredCount() > 0)
    QCoreApplication::processEvents();
}

QByteArray runProgram(const QString& program, const QStringList& arguments) {
  QProcess process;
  QEventLoop loop;
  // Connected before start, so the finish cannot be missed. The nested loop keeps this process
  // serving its own sockets while the child runs.
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  process.start(program, arguments);
  loop.exec();
  return process.readAllStandardOutput();
}

QHash<QByteArray, QByteArray> runLoadProgram(const QString& program, const QStringList& arguments) {
  QHash<QByteArray, QByteArray> fields;
  for (const QByteArray& field : runProgram(program, arguments).trimmed().split(' ')) {
    const qsizetype equals = field.indexOf('=');
    // Skips words with no '=' or with an empty key; a repeated key keeps its last value. Example:
    // "ok=20 failed=0 ms=1.2,3.4" gives ok, failed and ms, with ms holding "1.2,3.4".
    if (equals > 0)
      fields.insert(field.left(equals), field.mid(equals + 1));
  }
  return fields;
}

TimerGaps::TimerGaps(int intervalMs) {
  myTimer.setTimerType(Qt::PreciseTimer);
  myTimer.setInterval(intervalMs);
  QObject::connect(&myTimer, &QTimer::timeout, [this] {
    // Each firing measures the gap since the previous one and keeps the largest.
    myLongestNs = qMax(myLongestNs, mySinceFiring.nsecsElapsed());
    mySinceFiring.restart();
    ++myFirings;
  });
  mySinceFiring.start();
  myTimer.start();
}

void TimerGaps::restart() {
  myLongestNs = 0;
  // Resets the longest gap and its clock, not the firing count.
  mySinceFiring.restart();
}

// Counts the time since the last firing too, so a stall still in progress when this is read is
// reported.
double TimerGaps::longestMs() const { return double(qMax(myLongestNs, mySinceFiring.nsecsElapsed())) / 1e6; }

}  // namespace BenchSupport
