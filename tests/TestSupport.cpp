#include "TestSupport.h"

#include "framework/Platform.h"
#include "framework/Printing.h"

#include <QTemporaryDir>

namespace TestSupport {

Recorder& recorded() {
  static Recorder recorder;
  return recorder;
}

namespace {
QTemporaryDir& configDir() {
  static QTemporaryDir dir;
  return dir;
}
}  // namespace

QString configFolder() { return configDir().path(); }

void prepareEnvironment() {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("XDG_CONFIG_HOME", configDir().path().toUtf8());
  qputenv("QT_FONT_DPI", "96");
}

void installRecordingHooks() {
  Platform::Hooks& hooks = Platform::hooks();
  hooks.msgBox = [](const QString& text) { recorded().messageBoxes << text; };
  hooks.beep = [] { ++recorded().beeps; };
  hooks.showURL = [](const QString& url) { recorded().urls << url; };
  hooks.log = [](int level, const QString& text) {
    recorded().logLines << QStringLiteral("%1 %2").arg(level).arg(text);
  };
  Printing::PrinterDialogHook() = []() -> std::unique_ptr<Graphics> {
    ++recorded().printDialogs;
    return nullptr;
  };
}

}  // namespace TestSupport
