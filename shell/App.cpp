#include "shell/App.h"

#include "core/MVPHPDebugManager.h"
#include "framework/Platform.h"
#include "framework/RuntimeException.h"
#include "prefs/MVGlobals.h"
#include "prefs/MVPreferences.h"
#include "shell/TraceWindow.h"

#include <new>

App::App(int& argc, char** argv) : Application(argc, argv) {
  setApplicationName(QStringLiteral("Vetrano"));
  setOrganizationDomain(QStringLiteral("morvane.example"));
  MajorVersion = VETRANO_VERSION_MAJOR;
  MinorVersion = VETRANO_VERSION_MINOR;
  BugVersion = VETRANO_VERSION_BUG;
  ShortVersion = QStringLiteral("%1.%2.%3").arg(MajorVersion).arg(MinorVersion).arg(BugVersion);
  LongVersion = QStringLiteral("Vetrano ") + ShortVersion;
  setApplicationVersion(ShortVersion);
}

App::~App() {
  // The manager's windows and sockets go before the store they read.
  thePHPDebugManager.reset();
  thePreferences.reset();
}

class App* App() { return static_cast<class App*>(Application::Current()); }

void App::Open() { Init(); }

void App::Init() {
  thePreferences.reset(new (std::nothrow) MVPreferences);
  if (thePreferences)
    thePreferences->Constructor();
  else
    TraceWindow()->ShowError(QStringLiteral("Failed to init the system (PR)"));
  MVGlobals::Init();
  thePHPDebugManager = std::make_unique<MVPHPDebugManager>();
  thePHPDebugManager->Constructor();
}

MVPreferences& App::PreferenceStore() const {
  if (!thePreferences)
    throw NilObjectException(QStringLiteral("there is no preference store"));
  return *thePreferences;
}

QString App::GetAppVersion() const {
  return QStringLiteral("%1.%2 [build %3]").arg(MajorVersion).arg(MinorVersion).arg(NonReleaseVersion);
}

QString App::DescribeException(const RuntimeException* e) {
  if (!e)
    return QStringLiteral("GE");
  if (dynamic_cast<const NilObjectException*>(e))
    return QStringLiteral("NOE");
  if (dynamic_cast<const IllegalCastException*>(e))
    return QStringLiteral("ICE");
  if (dynamic_cast<const KeyNotFoundException*>(e))
    return QStringLiteral("KNFE");
  if (dynamic_cast<const OutOfMemoryException*>(e))
    return QStringLiteral("OOME");
  if (dynamic_cast<const OutOfBoundsException*>(e))
    return QStringLiteral("OOBE");
  if (dynamic_cast<const RegExException*>(e))
    return QStringLiteral("REE");
  if (dynamic_cast<const ShellNotAvailableException*>(e))
    return QStringLiteral("SNAE");
  if (dynamic_cast<const StackOverflowException*>(e))
    return QStringLiteral("SOE");
  if (dynamic_cast<const TypeMismatchException*>(e))
    return QStringLiteral("TME");
  if (dynamic_cast<const UnsupportedFormatException*>(e))
    return QStringLiteral("USFE");
  if (dynamic_cast<const XmlException*>(e))
    return QStringLiteral("XML");
  if (dynamic_cast<const XmlDomException*>(e))
    return QStringLiteral("XDO");
  return QStringLiteral("GE");
}

bool App::UnhandledException(const RuntimeException* e) {
  Q_UNUSED(e);
  Platform::MsgBox(QStringLiteral("Due to a severe system error, the application needs to quit.") +
                   Platform::EndOfLine() + Platform::EndOfLine() +
                   QStringLiteral("Please send a bug report form."));
  Quit(-1);
  return true;
}
