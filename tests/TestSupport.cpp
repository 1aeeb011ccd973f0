/*
 * Supplies the process-wide pieces of the test bed and the machinery for scenarios that run in a
 * child process. The shared Recorder and the temporary config folder are built on first use and
 * live until the process exits. prepareEnvironment must run before the application object exists,
 * because it points XDG_CONFIG_HOME at that folder. In the parent, runScenario and
 * runScenarioWithSignals start this same executable with "--scenario <name>" and turn the child's
 * stdout into a transcript. In the child, playScenario replaces the desktop hooks with ones that
 * call say, so each event becomes exactly one stdout line.
 */
#include "TestSupport.h"

#include "framework/Platform.h"
#include "framework/Printing.h"
#include "framework/Window.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <signal.h>

namespace TestSupport {

// A function-local static, so there is one Recorder per process, built on the first call and
// shared by the hooks and the tests.
Recorder& recorded() {
  static Recorder recorder;
  return recorder;
}

namespace {
// One folder per process, so each scenario child gets a config folder of its own, apart from the
// parent's.
QTemporaryDir& configDir() {
  static QTemporaryDir dir;
  return dir;
}
}  // namespace

QString configFolder() { return configDir().path(); }

// listen picks any free port when none is given; the probe closes on return, so the port is free
// again but not reserved. When listening fails the result is 1.
quint16 freePort() {
  QTcpServer probe;
  if (!probe.listen(QHostAddress(QHostAddress::LocalHost)))
    return 1;
  return probe.serverPort();
}

// The offscreen platform needs no display, preferences land in the temporary folder, and the font
// DPI is fixed at 96 whatever the screen reports.
void prepareEnvironment() {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("XDG_CONFIG_HOME", configDir().path().toUtf8());
  qputenv("QT_FONT_DPI", "96");
}

void installRecordingHooks() {
  Platform::Hooks& hooks = Platform::hooks();
  // showURL answers true, so callers go on as if the address had opened; log lines are stored as
  // "level text".
  hooks.msgBox = [](const QString& text) { recorded().messageBoxes << text; };
  hooks.beep = [] { ++recorded().beeps; };
  hooks.showURL = [](const QString& url) {
    recorded().urls << url;
    return true;
  };
  hooks.log = [](int level, const QString& text) {
    recorded().logLines << QStringLiteral("%1 %2").arg(level).arg(text);
  };
  // Returning nullptr counts as the cancelled print dialog that the Recorder comment describes.
  Printing::PrinterDialogHook() = []() -> std::unique_ptr<Graphics> {
    ++recorded().printDialogs;
    return nullptr;
  };
}

ChildRun runScenario(const QString& name) {
  QProcess child;
  child.setProgram(QCoreApplication::applicationFilePath());
  child.setArguments({QStringLiteral("--scenario"), name});
  child.start();
  ChildRun run;
  // Waits up to two minutes. On a timeout or a crash the run keeps its exitCode of -1000, and its
  // transcript holds only the note below.
  if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit) {
    child.kill();
    child.waitForFinished();
    run.transcript << QStringLiteral("(the child did not end by itself)");
    return run;
  }
  run.exitCode = child.exitCode();
  // What the child said on stderr, less the offscreen platform's notes on raising windows.
  for (const QByteArray& line : child.readAllStandardError().split('\n'))
    if (!line.isEmpty() && !line.contains("does not support raise") && !line.contains("XDG_RUNTIME_DIR"))
      std::fprintf(stderr, "  child: %s\n", line.constData());
  // Blank lines are dropped; because say escapes newlines, each transcript entry is exactly one
  // line the child said.
  for (const QByteArray& line : child.readAllStandardOutput().split('\n'))
    if (!line.isEmpty())
      run.transcript << QString::fromUtf8(line);
  return run;
}

SignalledRun runScenarioWithSignals(const QString& name, const QList<int>& signalNumbers) {
  QProcess child;
  child.setProgram(QCoreApplication::applicationFilePath());
  child.setArguments({QStringLiteral("--scenario"), name});
  // Whatever this process was started ignoring, the child starts with the default handling.
  child.setChildProcessModifier([] {
    for (const int each : {SIGTERM, SIGINT, SIGHUP})
      std::signal(each, SIG_DFL);
  });
  child.start();
  SignalledRun run;
  QByteArray pending;
  // Only complete lines enter the transcript; a partial line stays in pending until its newline
  // arrives. For example, "rea" followed by "dy\nx" yields "ready" and leaves "x" pending.
  const auto readLines = [&] {
    pending += child.readAllStandardOutput();
    for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1))
      run.transcript << QString::fromUtf8(pending.left(end));
  };
  qsizetype sent = 0;
  qsizetype linesBefore = 0;
  while (sent < signalNumbers.size()) {
    // The first signal waits for a "ready" line; each later one waits until the transcript has
    // grown past its size at the previous signal.
    const bool cue = sent == 0 ? run.transcript.contains(QStringLiteral("ready")) : run.transcript.size() > linesBefore;
    if (cue) {
      ::kill(pid_t(child.processId()), signalNumbers.at(sent++));
      linesBefore = run.transcript.size();
    } else if (child.waitForReadyRead(60000)) {
      readLines();
    } else {
      break;
    }
  }
  run.ended = sent == signalNumbers.size() && child.waitForFinished(60000);
  if (!run.ended) {
    child.kill();
    child.waitForFinished();
  }
  // Picks up the lines said after the last signal; a final line with no newline stays in pending
  // and is never added.
  readLines();
  // Of endingSignal and exitCode, only one is filled in; the other keeps its default of 0 or -1.
  if (child.exitStatus() == QProcess::CrashExit)
    run.endingSignal = child.exitCode();
  else
    run.exitCode = child.exitCode();
  run.standardError = child.readAllStandardError();
  return run;
}

void say(const QString& line) {
  QString oneLine = line;
  oneLine.replace(QLatin1Char('\n'), QLatin1String("\\n"));
  // The flush lets the parent read each line while the child is still running, and
  // runScenarioWithSignals depends on this to time its signals.
  std::fputs(oneLine.toUtf8().append('\n').constData(), stdout);
  std::fflush(stdout);
}

int playScenario(int argc, char** argv, const std::function<void(const QString& name)>& scenarios) {
  prepareEnvironment();
  class App app(argc, argv);
  Platform::Hooks& hooks = Platform::hooks();
  hooks.msgBox = [](const QString& text) { say(QStringLiteral("message box: ") + text); };
  hooks.beep = [] { say(QStringLiteral("beep")); };
  hooks.showURL = [](const QString& url) {
    say(QStringLiteral("url: ") + url);
    return true;
  };
  // In the child, log output is discarded rather than written to the transcript.
  hooks.log = [](int, const QString&) {};
  // A modal window is told with the error fields it holds; the user then leaves it open, so the
  // quit that follows finds it among the windows to close.
  Window::ModalHook() = [](Window* window) {
    // A window counts as modal only if it is the active modal widget at the moment the hook runs.
    const bool blocking = QApplication::activeModalWidget() == window;
    QString line = (blocking ? QStringLiteral("modal ") : QStringLiteral("not modal ")) +
                   QString::fromLatin1(window->metaObject()->className());
    // Adds each field that exists, for example "modal X ErrorCode=<12> ErrorMessage=<...>".
    for (const char* field : {"ErrorCode", "ErrorMessage"})
      if (auto* edit = window->Control<QLineEdit>(QLatin1String(field)))
        line += QStringLiteral(" %1=<%2>").arg(QLatin1String(field), edit->text());
    say(line);
  };
  app.StartUp();
  // The name is the last argument, which is argv[2] given the argc == 3 check in the scenario
  // main.
  const QString name = QString::fromLocal8Bit(argv[argc - 1]);
  afterOpen([scenarios, name] { scenarios(name); });
  // The application's exit code becomes the child's exit code, which runScenario reports.
  return app.Run();
}

}  // namespace TestSupport
