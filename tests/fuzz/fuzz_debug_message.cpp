// Any bytes a peer may send, handed to the message parser: no crash, no hang, bounded memory.
#include "core/DataInspectorWindow.h"
#include "core/MVPHPDebugManager.h"
#include "core/MainDebugWindow.h"
#include "framework/Listbox.h"
#include "shell/App.h"

#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {
class App* theApp = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QTemporaryDir config;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  static int appArgc = 1;
  static char* appArgv[] = {(*argv)[0], nullptr};
  (void)argc;
  theApp = new class App(appArgc, appArgv);
  theApp->Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  App()->thePHPDebugManager->processIncoming(
      QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  static int count = 0;
  if (++count % 256 == 0) {
    MainDebugWindow()->Control<Listbox>(QStringLiteral("MainListBox"))->DeleteAllRows();
    DataInspectorWindow()->Control<Listbox>(QStringLiteral("KVListBox"))->DeleteAllRows();
  }
  return 0;
}
