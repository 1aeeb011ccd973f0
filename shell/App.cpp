/*
 * Defines the application object. The constructor sets names and version fields and installs the
 * menu bar. StartUp installs the termination signals, binds the menu handlers listed in
 * kMenuHandlers and shows the splash screen. Open creates the preference store, the globals and
 * the PHP debug manager, and the destructor releases the manager before the store. An unhandled
 * exception ends in a modal bug report form filled with the error, then a quit with code -1. Every
 * menu action shows a window or opens a page and returns false.
 */
#include "shell/App.h"

#include "VetranoVersion.h"
#include "core/DataInspectorWindow.h"
#include "core/MVDebugBrowser.h"
#include "core/MVDebugSourceBrowser.h"
#include "core/MVPHPDebugManager.h"
#include "core/MainDebugWindow.h"
#include "framework/MenuItem.h"
#include "framework/Platform.h"
#include "framework/RuntimeException.h"
#include "framework/TerminationSignals.h"
#include "prefs/MVGlobals.h"
#include "prefs/MVPreferences.h"
#include "prefs/PrefsWindow.h"
#include "shell/MenuBar1.h"
#include "shell/SplashScreen.h"
#include "shell/TraceWindow.h"
#include "support/CheckVersionWindow.h"
#include "support/MakerSite.h"
#include "support/SendBugReport.h"
#include "support/SendFeedback.h"

#include <QLineEdit>
#include <new>

namespace {

// The application's menu handlers, in the order they are bound.
struct MenuHandlerBinding {
  const char* itemName;
  // A member of App that takes nothing; its bool result is handed back to the menu system by the
  // lambda built in addMenuHandlers.
  bool (App::*handler)();
};

// A new menu action needs an entry here as well as its App member; items absent from this table
// get no handler from addMenuHandlers.
constexpr MenuHandlerBinding kMenuHandlers[] = {
    {"WindowDataInspector", &App::WindowDataInspector_Action},
    {"WindowDebugger", &App::WindowDebugger_Action},
    {"FilePreferences", &App::FilePreferences_Action},
    {"FileAboutVetrano", &App::FileAboutVetrano_Action},
    {"WindowSourceBrowser", &App::WindowSourceBrowser_Action},
    {"WindowBrowser", &App::WindowBrowser_Action},
    {"HelpSendFeedback", &App::HelpSendFeedback_Action},
    {"Helpmorvanesweb", &App::Helpmorvanesweb_Action},
    {"HelpSendBugReport", &App::HelpSendBugReport_Action},
    {"HelpVetranoweb", &App::HelpVetranoweb_Action},
    {"MoreToolsFerrovaneFRV", &App::MoreToolsFerrovaneFRV_Action},
    {"MoreToolsTessaly", &App::MoreToolsTessaly_Action},
    {"WindowFindUpdate", &App::WindowFindUpdate_Action},
    {"HelpManual", &App::HelpManual_Action},
};

// Sets the text only when the window has a line edit of that name; a missing field is skipped
// without error.
void setFieldText(Window* window, const char* name, const QString& text) {
  if (auto* field = window->Control<QLineEdit>(QLatin1String(name)))
    field->setText(text);
}

}  // namespace

App::App(int& argc, char** argv) : Application(argc, argv) {
  setApplicationName(QStringLiteral("Vetrano"));
  setOrganizationDomain(MakerSite::Domain());
  MajorVersion = VETRANO_VERSION_MAJOR;
  MinorVersion = VETRANO_VERSION_MINOR;
  BugVersion = VETRANO_VERSION_BUG;
  StageCode = VETRANO_VERSION_STAGE;
  NonReleaseVersion = VETRANO_VERSION_BUILD;
  // With major 1, minor 2 and bug 3 the short text is "1.2.3", and LongVersion puts the
  // application's name and a space before it.
  ShortVersion = QStringLiteral("%1.%2.%3").arg(MajorVersion).arg(MinorVersion).arg(BugVersion);
  LongVersion = QStringLiteral("Vetrano ") + ShortVersion;
  setApplicationVersion(ShortVersion);

  // The menu bar is in place before anything can reach the application object.
  SetMenuBar(MenuBar1());
  Register();
}

App::~App() {
  // No event loop takes a termination signal from here on: each has its default action again.
  TerminationSignals::Uninstall();
  // The manager's windows and sockets go before the store they read.
  thePHPDebugManager.reset();
  thePreferences.reset();
}

// Valid only while the running Application is an App: the cast is static and nothing checks it.
class App* App() { return static_cast<class App*>(Application::Current()); }

// Signals are installed first and outside Guarded; the handler binding and the splash screen then
// run inside it.
void App::StartUp() {
  TerminationSignals::Install();
  Guarded([this] {
    addMenuHandlers();
    SplashScreen();
  });
}

// Each lambda holds its own copy of the member pointer and returns that handler's result.
void App::addMenuHandlers() {
  for (const MenuHandlerBinding& binding : kMenuHandlers)
    AddMenuHandler(QLatin1String(binding.itemName), [this, handler = binding.handler] { return (this->*handler)(); });
  // The Debug Console's own: Print reaches it from the console's menu bar, or while the console
  // is the front window.
  Window::AddMenuHandler(QStringLiteral("FilePrint"), &MainDebugWindow::FilePrint);
}

void App::Open() {
  Init();
  if (MenuItem* separator = EditSeparator2())
    separator->Close();
}

void App::Close() { SendFeedback()->ShowModal(); }

// A failed allocation of the store is reported in the trace window and start-up goes on without
// it, so PreferenceStore throws later; the debug manager is made with make_unique, which throws
// instead.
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

// Throws NilObjectException when Init has not run or could not allocate the store.
MVPreferences& App::PreferenceStore() const {
  if (!thePreferences)
    throw NilObjectException(QStringLiteral("there is no preference store"));
  return *thePreferences;
}

// Differs from ShortVersion: no bug number, but the build is added, e.g. major 1, minor 2 and
// build 45 give "1.2 [build 45]".
QString App::GetAppVersion() const {
  return QStringLiteral("%1.%2 [build %3]").arg(MajorVersion).arg(MinorVersion).arg(NonReleaseVersion);
}

// The first matching dynamic_cast decides; a null pointer and any type not listed both give "GE".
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

// The form is filled while hidden, then shown modally, and the application quits with -1
// afterwards. An error numbered 12 with message "x" of type NilObjectException gives ErrorCode
// "12" and ErrorMessage "'x'[NOE]".
bool App::UnhandledException(const RuntimeException* e) {
  Platform::MsgBox(QStringLiteral("Due to a severe system error, the application needs to quit.") +
                   Platform::EndOfLine() + Platform::EndOfLine() +
                   QStringLiteral("Please send a bug report form."));
  class SendBugReport* form = SendBugReport();
  form->Hide();
  if (e) {
    setFieldText(form, "ErrorCode", QString::number(e->ErrorNumber()));
    setFieldText(form, "ErrorMessage",
                 QStringLiteral("'") + e->Message() + QStringLiteral("'[") + DescribeException(e) + QStringLiteral("]"));
  } else {
    setFieldText(form, "ErrorCode", QStringLiteral("- no code - [-]"));
    setFieldText(form, "ErrorMessage", QStringLiteral("- no message - "));
  }
  form->ShowModal();
  Quit(-1);
  return true;
}

// Each window action shows a window through its accessor and returns false, as every handler in
// the table does.
bool App::WindowDataInspector_Action() {
  DataInspectorWindow()->Show();
  return false;
}

bool App::WindowDebugger_Action() {
  MainDebugWindow()->Show();
  return false;
}

bool App::FilePreferences_Action() {
  PrefsWindow()->Show();
  return false;
}

bool App::FileAboutVetrano_Action() {
  SplashScreen()->Show();
  return false;
}

bool App::WindowSourceBrowser_Action() {
  MVDebugSourceBrowser()->Show();
  return false;
}

bool App::WindowBrowser_Action() {
  MVDebugBrowser()->Show();
  return false;
}

bool App::HelpSendFeedback_Action() {
  SendFeedback()->Show();
  return false;
}

// The web actions open a MakerSite address through Platform::ShowURL and also return false.
bool App::Helpmorvanesweb_Action() {
  Platform::ShowURL(MakerSite::HomePage());
  return false;
}

bool App::HelpSendBugReport_Action() {
  SendBugReport()->Show();
  return false;
}

bool App::HelpVetranoweb_Action() {
  Platform::ShowURL(MakerSite::ProductPage());
  return false;
}

bool App::MoreToolsFerrovaneFRV_Action() {
  Platform::ShowURL(MakerSite::KessringPage());
  return false;
}

bool App::MoreToolsTessaly_Action() {
  Platform::ShowURL(MakerSite::TessalyPage());
  return false;
}

bool App::WindowFindUpdate_Action() {
  CheckVersionWindow()->Show();
  return false;
}

bool App::HelpManual_Action() {
  Platform::ShowURL(MakerSite::Manual());
  return false;
}
