#include "prefs/MVGrowl.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

namespace {

struct Tool {
  QString path = MVGrowl::kToolPath;
  int waitLimitMs = MVGrowl::kWaitLimitMs;
};

Tool& tool() {
  static Tool theTool;
  return theTool;
}

}  // namespace

void MVGrowl::SetTool(const QString& path, int waitLimitMs) {
  tool() = path.isEmpty() ? Tool() : Tool{path, waitLimitMs};
}

bool MVGrowl::IsGrowlAvailable() {
  // The tool is started directly, not through a shell, and only from its fixed place: a
  // growlnotify elsewhere on the search path does not count.
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  QEventLoop loop;
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart)
      loop.quit();
  });
  QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  process.start(tool().path, {QStringLiteral("-v")}, QIODevice::ReadOnly);
  limit.start(tool().waitLimitMs);
  // Timers and sockets go on while the tool runs; user input waits, so that the dialog that
  // asks cannot be asked for again meanwhile.
  if (process.state() != QProcess::NotRunning)
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (process.state() != QProcess::NotRunning) {
    process.kill();
    process.waitForFinished(1000);
  }
  return process.readAll().contains("Copyright");
}
