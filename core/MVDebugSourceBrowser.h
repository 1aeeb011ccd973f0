#pragma once

#include "core/MVFilePointer.h"
#include "framework/Window.h"

#include <QHash>
#include <deque>

class MVPHPDebugManager;
class QComboBox;
class QLabel;
class SourceTextView;

// The Source View: the PHP files received from the web application, in arrival order, one of
// them shown at a time. The first file received under a name stays until the application quits.
class MVDebugSourceBrowser : public Window {
  Q_OBJECT

 public:
  MVDebugSourceBrowser();

  void SetManager(MVPHPDebugManager* manager) { myManager = manager; }
  MVPHPDebugManager* Manager() const { return myManager; }
  void ShowSource(const QString& name, const QString& contents);
  void UpdateFilePopup();
  void FilesPopup_Change();

  // Records never move: the popup's rows point at them.
  const std::deque<MVFilePointer>& Files() const { return myFiles; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void setVisible(bool visible) override;

 private:
  void layoutControls();
  void showFile(const MVFilePointer* file);

  std::deque<MVFilePointer> myFiles;
  QHash<QString, const MVFilePointer*> myFileByName;
  MVPHPDebugManager* myManager = nullptr;

  QComboBox* myFilesPopup;
  SourceTextView* mySourceViewField;
  QLabel* myHelpInfo;

  const MVFilePointer* myShownFile = nullptr;
};

class MVDebugSourceBrowser* MVDebugSourceBrowser();
