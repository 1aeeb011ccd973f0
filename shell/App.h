#pragma once

#include "framework/Application.h"

#include <memory>

class MVPHPDebugManager;
class MVPreferences;
class RuntimeException;

// The application object: owns the preference store and the debug manager, answers the
// application's events and the menu commands that no window handles.
class App : public Application {
  Q_OBJECT

 public:
  // The Qt application with the shared menu bar, registered as the application object.
  App(int& argc, char** argv);
  ~App() override;

  // Start-up once the application object exists: binds the menu handlers by item name and makes
  // the splash window, the default window. Run then raises Open and runs the event loop.
  void StartUp();

  void Init();
  MVPreferences* GetPreferences() const { return thePreferences.get(); }
  // The store for callers that use it at once: without one (its creation failed at start-up)
  // they get the framework's NilObjectException, as a call on a nil object would raise.
  MVPreferences& PreferenceStore() const;
  QString GetAppVersion() const;
  static QString DescribeException(const RuntimeException* e);

  std::unique_ptr<MVPHPDebugManager> thePHPDebugManager;
  std::unique_ptr<MVPreferences> thePreferences;

  // The menu handlers, bound by item name at start-up. Each returns False.
  bool WindowDataInspector_Action();
  bool WindowDebugger_Action();
  bool FilePreferences_Action();
  bool FileAboutVetrano_Action();
  bool WindowSourceBrowser_Action();
  bool WindowBrowser_Action();
  bool HelpSendFeedback_Action();
  bool Helpmorvanesweb_Action();
  bool HelpSendBugReport_Action();
  bool HelpVetranoweb_Action();
  bool MoreToolsFerrovaneFRV_Action();
  bool MoreToolsTessaly_Action();
  bool WindowFindUpdate_Action();
  bool HelpManual_Action();

 protected:
  void Open() override;
  void Close() override;
  bool UnhandledException(const RuntimeException* e) override;

 private:
  void addMenuHandlers();
};

// The one application object, as every part of the system reaches it: App()->thePreferences.
// (The function hides the class name; where the type itself is meant, write `class App`.)
class App* App();
