/*
 * Gathers a plain-text profile of the build, process, machine and network for a bug report. Each
 * helper in the unnamed namespace reads one item from Qt, the system or /proc and gives a fallback
 * when the platform has none. FillSystemData calls them in a fixed order and appends one line per
 * item under its section header, using GroupedDecimal for the memory figure. Nothing is kept
 * between calls, so each call reads the system again.
 */
#include "support/MVToolsSystemData.h"

#include "framework/Application.h"
#include "framework/Platform.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputMethod>
#include <QMenuBar>
#include <QNetworkInterface>
#include <QStringList>
#include <QSysInfo>
#include <QWidget>

#include <algorithm>

#if defined(Q_OS_LINUX)
#include <unistd.h>
#elif defined(Q_OS_MACOS)
#include <mach/mach.h>
#endif

namespace MVTools {

namespace {

// The arguments are quoted where needed and joined with blanks: for example the list /bin/app, my
// file and an empty argument gives /bin/app "my file" "".
QString commandLine() {
  QStringList arguments;
#if defined(Q_OS_LINUX)
  // As the process was started: Qt takes the arguments it understands out of its own list.
  QFile file(QStringLiteral("/proc/self/cmdline"));
  if (file.open(QIODevice::ReadOnly)) {
    QByteArray bytes = file.readAll();
    // The file ends each argument with a NUL, so the last one is chopped to keep split from adding
    // an empty final argument.
    if (bytes.endsWith('\0'))
      bytes.chop(1);
    for (const QByteArray& argument : bytes.split('\0'))
      arguments << QString::fromLocal8Bit(argument);
  }
#endif
  // Falls back to Qt's list on other systems and when the file cannot be read or is empty.
  if (arguments.isEmpty())
    arguments = QCoreApplication::arguments();
  for (QString& argument : arguments) {
    if (argument.isEmpty() || argument.contains(QLatin1Char(' ')) || argument.contains(QLatin1Char('\t')))
      argument = QLatin1Char('"') + argument + QLatin1Char('"');
  }
  return arguments.join(QLatin1Char(' '));
}

QString regionCode() {
  const QLocale locale;
  // The two-letter territory code, or the full locale name when Qt has no code for the territory.
  const QString code = QLocale::territoryToCode(locale.territory());
  return code.isEmpty() ? locale.name() : code;
}

QString keyboardScript() {
  QLocale keyboard;
  // The input method's locale when a GUI application exists, else the default locale.
  if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    keyboard = gui->inputMethod()->locale();
  // The C locale names no script of its own; its characters are ASCII's.
  if (keyboard.script() == QLocale::AnyScript && keyboard.language() == QLocale::C)
    return QLocale::scriptToCode(QLocale::LatinScript);
  const QString code = QLocale::scriptToCode(keyboard.script());
  return code.isEmpty() ? keyboard.name() : code;
}

// Widgets exist only under a QApplication, so any other application object gives false; hidden
// menu bars count too.
bool hasMenuBar() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    return false;
  const QWidgetList widgets = QApplication::allWidgets();
  return std::any_of(widgets.begin(), widgets.end(),
                     [](const QWidget* widget) { return qobject_cast<const QMenuBar*>(widget); });
}

// The application object, its children, and every window with its controls.
qint64 objectCount() {
  QObject* app = QCoreApplication::instance();
  // findChildren searches all descendants, so with three children under the application and one
  // window holding ten objects the count is 1 + 3 + 1 + 10 = 15.
  qint64 count = 1 + app->findChildren<QObject*>().size();
  if (qobject_cast<QApplication*>(app)) {
    for (const QWidget* window : QApplication::topLevelWidgets())
      count += 1 + window->findChildren<QObject*>().size();
  }
  return count;
}

// The resident memory of the process in bytes; -1 when the system does not tell.
qint64 residentBytes() {
#if defined(Q_OS_LINUX)
  QFile file(QStringLiteral("/proc/self/statm"));
  if (!file.open(QIODevice::ReadOnly))
    return -1;
  // The second field of statm is the count of resident pages: with "5000 1200 ..." and 4096-byte
  // pages the result is 4915200; a line with fewer than two fields or an unreadable number gives
  // -1.
  const QList<QByteArray> fields = file.readAll().simplified().split(' ');
  bool ok = false;
  const qint64 pages = fields.size() > 1 ? fields.at(1).toLongLong(&ok) : 0;
  const long pageSize = sysconf(_SC_PAGESIZE);
  return ok && pageSize > 0 ? pages * pageSize : -1;
#elif defined(Q_OS_MACOS)
  mach_task_basic_info_data_t info{};
  mach_msg_type_number_t size = MACH_TASK_BASIC_INFO_COUNT;
  if (task_info(mach_task_self(), MACH_TASK_BASIC_INFO, reinterpret_cast<task_info_t>(&info), &size) != KERN_SUCCESS)
    return -1;
  return qint64(info.resident_size);
#else
  return -1;
#endif
}

QString executableFormat() {
  // QSysInfo::WordSize is the pointer width in bits, so a 64-bit Linux build gives "ELF 64-bit".
  const QString bits = QString::number(QSysInfo::WordSize) + QStringLiteral("-bit");
#if defined(Q_OS_DARWIN)
  return QStringLiteral("Mach-O ") + bits;
#elif defined(Q_OS_WIN)
  return QStringLiteral("PE ") + bits;
#elif defined(__ELF__)
  return QStringLiteral("ELF ") + bits;
#else
  return bits;
#endif
}

QString guiLayer() {
  QString layer = QStringLiteral("Qt ") + QLatin1String(qVersion());
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    layer += QStringLiteral(" (") + QGuiApplication::platformName() + QLatin1Char(')');
  return layer;
}

// Serial ports as the system lists them: on Linux the tty devices backed by hardware, less the
// standard UART slots the kernel keeps without a port behind them.
int serialPortCount() {
#if defined(Q_OS_LINUX)
  const QDir ttys(QStringLiteral("/sys/class/tty"));
  int count = 0;
  for (const QString& name : ttys.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
    // Entries without a device link have no hardware behind them and are skipped; a port whose
    // type file is missing or unreadable still counts.
    if (!QFileInfo::exists(ttys.filePath(name + QStringLiteral("/device"))))
      continue;
    QFile type(ttys.filePath(name + QStringLiteral("/type")));
    if (type.open(QIODevice::ReadOnly) && type.readAll().trimmed() == "0")
      continue;
    ++count;
  }
  return count;
#elif defined(Q_OS_MACOS)
  return int(QDir(QStringLiteral("/dev")).entryList({QStringLiteral("cu.*")}, QDir::System).size());
#else
  return 0;
#endif
}

}  // namespace

QString GroupedDecimal(qint64 value, const QLocale& locale) {
  // The magnitude is taken in unsigned arithmetic, so the smallest qint64 gives
  // 9223372036854775808 without overflow.
  const QString digits = QString::number(value < 0 ? -quint64(value) : quint64(value));
  QString grouped;
  for (qsizetype i = 0; i < digits.size(); ++i) {
    // A separator goes before each digit where the digits from there to the end number a multiple
    // of three: for 1234567 that is before the 2 and the 5, giving 1,234,567 with a comma; 0 gives
    // "0".
    if (i > 0 && (digits.size() - i) % 3 == 0)
      grouped += locale.groupSeparator();
    grouped += digits.at(i);
  }
  return value < 0 ? QLatin1Char('-') + grouped : grouped;
}

QString FillSystemData() {
  const QString eol = Platform::EndOfLine();
  QString text;
  // section adds an empty line, the header and another empty line; since every item line already
  // ends with a line end, each section starts on a fresh line.
  auto section = [&](const char* header) { text += eol + QLatin1String(header) + eol + eol; };
  auto line = [&](const QString& item) { text += item + eol; };
  auto number = [](qint64 value) { return QString::number(value); };

  const Application* app = Application::Current();
  const QFileInfo executable(QCoreApplication::applicationFilePath());

  section("- Application specific");
  // With versions 2, 1, 3, 0 and stage 4 the line reads "Pellicor, Version 2.1 [ BV : 3, NV : 0,
  // SC : 4 ]".
  line(QStringLiteral("Pellicor, Version ") + number(app->MajorVersion) + QLatin1Char('.') +
       number(app->MinorVersion) + QStringLiteral(" [ BV : ") + number(app->BugVersion) +
       QStringLiteral(", NV : ") + number(app->NonReleaseVersion) + QStringLiteral(", SC : ") +
       number(app->StageCode) + QStringLiteral(" ]"));
  line(QStringLiteral("Cmd : ") + commandLine());
  line(QStringLiteral("Executable Display Name : ") + executable.fileName());
  line(QStringLiteral("Executable Name : ") + executable.fileName());
  line(QStringLiteral("Executable Path : ") + executable.absoluteFilePath());
  line(QStringLiteral("LongVersion : ") + app->LongVersion);
  line(QStringLiteral("Short Version : ") + app->ShortVersion);
  // The application's identity in reverse-domain form stands in for the bundle's package info.
  QStringList domain = QCoreApplication::organizationDomain().split(QLatin1Char('.'), Qt::SkipEmptyParts);
  std::reverse(domain.begin(), domain.end());
  domain << QCoreApplication::applicationName();
  line(QStringLiteral("PackageInfo : ") + domain.join(QLatin1Char('.')));
  line(QStringLiteral("Region Code : ") + regionCode());
  line(QStringLiteral("App Locale : EN"));
  line(hasMenuBar() ? QStringLiteral("Menu Bar : Defined") : QStringLiteral("Menu Bar : Undefined"));

  section("- Application Runtime");
  const qint64 memory = residentBytes();
  // The object count is shown only where the memory can be read, so the two lines appear together
  // or neither does.
  if (memory >= 0) {
    line(QStringLiteral("Object Count: ") + number(objectCount()));
    line(QStringLiteral("Memory Used: ") + GroupedDecimal(memory));
  } else {
    line(QStringLiteral("Runtime  : Not defined"));
  }

  section("- Operating System");
  line(QStringLiteral("OS : ") + QSysInfo::prettyProductName() + QStringLiteral(", ") + QSysInfo::kernelType() +
       QLatin1Char(' ') + QSysInfo::kernelVersion());
  // Two lines share this label: the binary format, then the Qt layer.
  line(QStringLiteral("Runtime Mode : ") + executableFormat());
  line(QStringLiteral("Runtime Mode : ") + guiLayer());
  line(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QStringLiteral("Has GUI : Yes")
                                                                      : QStringLiteral("Has GUI : No"));
  line(QStringLiteral("CPU : ") + QSysInfo::currentCpuArchitecture());
  line(QStringLiteral("Keyboard Script : ") + keyboardScript());

  section("- Network related");
  line(QStringLiteral("NIC Count : ") + number(QNetworkInterface::allInterfaces().size()));
  line(QStringLiteral("Serial Count : ") + number(serialPortCount()));
  // Dial-up connections are no service of their own here.
  line(QStringLiteral("PPP Status : 0"));

  // The last two sections hold fixed text; nothing is probed for them.
  section("- Quitcktime");
  line(QStringLiteral("QT Access : Failed"));

  section("- OS X specific");
  line(QStringLiteral("Has Address Book : No"));
  return text;
}

}  // namespace MVTools
