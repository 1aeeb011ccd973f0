// Any bytes a peer may send, handed to the message parser: no crash, no hang, bounded memory.
// The console counts the text it is handed: each element's text reaches at most one row, so the
// rows of one document hold at most a few characters per input byte, indentation aside (it is
// handed over as a count).
#include "core/DataInspectorWindow.h"
#include "core/MVPHPDebugManager.h"
#include "core/MainDebugWindow.h"
#include "framework/Listbox.h"
#include "shell/App.h"

#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

class CountingConsole : public MainDebugWindow {
 public:
  void ShowString(int kind, const QString& text) override {
    myCharacters += text.size();
    MainDebugWindow::ShowString(kind, text);
  }
  void ShowString(int kind, const PicturePtr& picture, const QString& text) override {
    myCharacters += text.size();
    MainDebugWindow::ShowString(kind, picture, text);
  }
  void ShowString(int kind, const PicturePtr& picture, qsizetype leadingBlanks,
                  const QString& text) override {
    myCharacters += text.size();
    MainDebugWindow::ShowString(kind, picture, leadingBlanks, text);
  }

  qint64 TakeCharacters() { return std::exchange(myCharacters, 0); }

 private:
  qint64 myCharacters = 0;
};

class App* theApp = nullptr;
CountingConsole* theConsole = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QTemporaryDir config;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  static int appArgc = 1;
  static char* appArgv[] = {(*argv)[0], nullptr};
  (void)argc;
  theApp = new class App(appArgc, appArgv);
  theApp->Init();
  theConsole = new CountingConsole;
  theConsole->RaiseOpen();
  theApp->thePHPDebugManager->myDebugWindow = theConsole;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  App()->thePHPDebugManager->processIncoming(
      QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  const qint64 characters = theConsole->TakeCharacters();
  if (characters > 3 * qint64(size) + 64) {
    std::fprintf(stderr, "%lld characters of rows for %zu bytes\n", static_cast<long long>(characters), size);
    std::abort();
  }
  static int count = 0;
  Listbox* rows = theConsole->Control<Listbox>(QStringLiteral("MainListBox"));
  if (++count % 16 == 0) {
    // Paint what arrived: a row's paint must stay bounded whatever its text holds.
    rows->ListCount();
    theConsole->grab();
  }
  if (count % 256 == 0) {
    rows->DeleteAllRows();
    DataInspectorWindow()->Control<Listbox>(QStringLiteral("KVListBox"))->DeleteAllRows();
  }
  return 0;
}
