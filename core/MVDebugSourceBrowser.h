#pragma once

#include "framework/Window.h"

#include <QHash>

class MVPHPDebugManager;
class QPlainTextEdit;

// The Source View: PHP files received from the web application, one per name.
class MVDebugSourceBrowser : public Window {
  Q_OBJECT

 public:
  MVDebugSourceBrowser();

  void SetManager(MVPHPDebugManager* manager) { myManager = manager; }
  void ShowSource(const QString& name, const QString& contents);

 protected:
  bool CancelClose(bool appQuitting) override;

 private:
  MVPHPDebugManager* myManager = nullptr;
  QHash<QString, QString> myFiles;
  QPlainTextEdit* myText;
};

class MVDebugSourceBrowser* MVDebugSourceBrowser();
