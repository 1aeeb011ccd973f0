#include "BenchSupport.h"

#include <QFile>
#include <QTemporaryDir>

namespace BenchSupport {

void usePrivateConfigFolder() {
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
  const QByteArray key = QByteArray(name) + ':';
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(key))
      return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
  return -1;
}
}  // namespace

long residentKilobytes() { return statusField("VmRSS"); }
long peakResidentKilobytes() { return statusField("VmHWM"); }

QString sixtyCharacterText(long n) {
  QString text = QStringLiteral("  PHP message %1: ").arg(n, 10, 10, QLatin1Char('0'));
  text += QString(60 - text.size(), QLatin1Char('x'));
  return text;
}

}  // namespace BenchSupport
