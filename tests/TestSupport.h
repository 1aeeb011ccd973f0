#pragma once

#include "shell/App.h"

#include <QStringList>
#include <QTest>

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

}  // namespace TestSupport

#define VETRANO_TEST_MAIN(TestObject) \
  int main(int argc, char** argv) { return TestSupport::run<TestObject>(argc, argv); }
