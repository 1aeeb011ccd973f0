#pragma once

#include "framework/Application.h"

#include <memory>

class MVPHPDebugManager;
class MVPreferences;
class RuntimeException;

// The application object: owns the preference store and the debug manager.
class App : public Application {
  Q_OBJECT

 public:
  App(int& argc, char** argv);
  ~App() override;

  void Init();
  MVPreferences* GetPreferences() const { return thePreferences.get(); }
  // The store for callers that use it at once: without one (its creation failed at start-up)
  // they get the framework's NilObjectException, as a call on a nil object would raise.
  MVPreferences& PreferenceStore() const;
  QString GetAppVersion() const;
  static QString DescribeException(const RuntimeException* e);

  std::unique_ptr<MVPHPDebugManager> thePHPDebugManager;
  std::unique_ptr<MVPreferences> thePreferences;

 protected:
  void Open() override;
  bool UnhandledException(const RuntimeException* e) override;
};

// The one application object, as every part of the system reaches it: App()->thePreferences.
// (The function hides the class name; where the type itself is meant, write `class App`.)
class App* App();
