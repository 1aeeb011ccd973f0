#include "BenchSupport.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>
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

QHash<QByteArray, QByteArray> runLoadProgram(const QString& program, const QStringList& arguments) {
  QProcess load;
  QEventLoop loop;
  QObject::connect(&load, &QProcess::finished, &loop, &QEventLoop::quit);
  load.start(program, arguments);
  loop.exec();
  QHash<QByteArray, QByteArray> fields;
  for (const QByteArray& field : load.readAllStandardOutput().trimmed().split(' ')) {
    const qsizetype equals = field.indexOf('=');
    if (equals > 0)
      fields.insert(field.left(equals), field.mid(equals + 1));
  }
  return fields;
}

}  // namespace BenchSupport
