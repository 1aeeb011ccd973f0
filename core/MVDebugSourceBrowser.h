#pragma once

#include "core/MVFilePointer.h"
#include "framework/Window.h"

#include <vector>

class MVPHPDebugManager;
class QPlainTextEdit;

// The Source View: PHP files received from the web application; the first file under a name
// stays until the application quits.
class MVDebugSourceBrowser : public Window {
  Q_OBJECT

 public:
  MVDebugSourceBrowser();

  void SetManager(MVPHPDebugManager* manager) { myManager = manager; }
  void ShowSource(const QString& name, const QString& contents);

  const std::vector<MVFilePointer>& Files() const { return myFiles; }

 private:
  std::vector<MVFilePointer> myFiles;
  MVPHPDebugManager* myManager = nullptr;
  QPlainTextEdit* mySourceViewField;
};

class MVDebugSourceBrowser* MVDebugSourceBrowser();
