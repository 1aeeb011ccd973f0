#pragma once

#include "shell/App.h"

#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>

// The headless test bed: the real application object on the offscreen platform, a private
// preferences folder, and desktop hooks that record instead of blocking or leaving the machine.
namespace TestSupport {

struct Recorder {
  QStringList messageBoxes;
  QStringList urls;
  QStringList logLines;
  int beeps = 0;
  // Print dialogs opened; each was answered "cancel".
  int printDialogs = 0;
  void clear() { *this = Recorder(); }
};

Recorder& recorded();

// The temporary XDG config folder of this test run.
QString configFolder();

// A port on 127.0.0.1 where nothing listens right now: for a listener to take, or for a
// connection to be refused.
quint16 freePort();

// Sets up the environment; must run before the application object exists.
void prepareEnvironment();
void installRecordingHooks();

template <class TestObject>
int run(int argc, char** argv) {
  prepareEnvironment();
  class App app(argc, argv);
  installRecordingHooks();
  TestObject test;
  return QTest::qExec(&test, argc, argv);
}

// Runs fn in the event loop once the application has raised Open: call it before Run.
inline void afterOpen(std::function<void()> fn) {
  // Run posts Open when it starts; a post from the first turn of the loop comes after it.
  QTimer::singleShot(0, [fn = std::move(fn)] { QTimer::singleShot(0, fn); });
}

// The tests run inside the application's event loop after the real start-up: the menu handlers
// bound, the splash window made and Open raised, as the executable does.
template <class TestObject>
int runStarted(int argc, char** argv) {
  prepareEnvironment();
  class App app(argc, argv);
  installRecordingHooks();
  TestObject test;
  int result = 1;
  app.StartUp();
  afterOpen([&] {
    result = QTest::qExec(&test, argc, argv);
    QCoreApplication::exit(0);
  });
  app.Run();
  return result;
}

// Scenarios that end the application run in a child process of their own: the test executable
// started again with "--scenario <name>". The child starts up as the executable does, writes a
// transcript line for every message box, beep, URL and modal window (see say), plays the
// scenario once Open has run, and ends with the application's exit code.
struct ChildRun {
  int exitCode = -1000;
  QStringList transcript;
};
ChildRun runScenario(const QString& name);

// A scenario child told to end by signals: it starts with the default handling of the
// termination signals, gets the first signal once it has said "ready", and each further one once
// it has said another line since the last.
struct SignalledRun {
  QStringList transcript;
  // It ended, within a minute of the last signal.
  bool ended = false;
  // The signal that ended it; 0 when it exited with exitCode.
  int endingSignal = 0;
  int exitCode = -1;
  QByteArray standardError;
};
SignalledRun runScenarioWithSignals(const QString& name, const QList<int>& signalNumbers);

// In the child: adds a line to the transcript.
void say(const QString& line);

// The child's main: plays the named scenario. Scenarios is called with the name once Open has
// run; it starts the scenario and returns.
int playScenario(int argc, char** argv, const std::function<void(const QString& name)>& scenarios);

}  // namespace TestSupport

#define VETRANO_TEST_MAIN(TestObject) \
  int main(int argc, char** argv) { return TestSupport::run<TestObject>(argc, argv); }

#define VETRANO_STARTED_TEST_MAIN(TestObject) \
  int main(int argc, char** argv) { return TestSupport::runStarted<TestObject>(argc, argv); }

// A test executable whose test object runs scenarios in child processes (runScenario).
#define VETRANO_SCENARIO_TEST_MAIN(TestObject, scenarios)                                      \
  int main(int argc, char** argv) {                                                            \
    if (argc == 3 && QByteArray(argv[1]) == "--scenario")                                     \
      return TestSupport::playScenario(argc, argv, scenarios);                                 \
    return TestSupport::run<TestObject>(argc, argv);                                           \
  }
