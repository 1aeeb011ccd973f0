#pragma once

#include "framework/Application.h"
#include "framework/Window.h"

#include <optional>

class MacPADVersionCheckSocket;

// The "Update Check" window: compares the installed version with the one the maker publishes,
// shows the release notes and opens the product page or the download in the default browser.
// It refuses to close while a check runs.
class CheckVersionWindow : public Window {
  Q_OBJECT

 public:
  CheckVersionWindow();

 protected:
  void Open() override;
  bool KeyDown(const QString& key) override;
  bool CancelClose(bool appQuitting) override;

 private:
  void versionSocket_Finished(int code);
  void CheckButton_Action();
  void OpenDownloadButton_Action();
  void OpenInfoPageButton_Action();
  void VersionField_Open();

  // Set while a check runs: refuses a close, and holds a quit back until the check ends.
  std::optional<Application::Operation> myDontCloseWindow;
  MacPADVersionCheckSocket* myVersionSocket = nullptr;
};

class CheckVersionWindow* CheckVersionWindow();
