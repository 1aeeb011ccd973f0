#pragma once

#include "core/MVFilePointer.h"
#include "framework/Window.h"

#include <QHash>
#include <QTimer>
#include <deque>

class MVPHPDebugManager;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QTextCursor;

// The Source View: the PHP files received from the web application, in arrival order, one of
// them shown at a time. The first file received under a name stays until the application quits.
class MVDebugSourceBrowser : public Window {
  Q_OBJECT

 public:
  MVDebugSourceBrowser();

  void SetManager(MVPHPDebugManager* manager) { myManager = manager; }
  void ShowSource(const QString& name, const QString& contents);
  void UpdateFilePopup();
  void FilesPopup_Change();

  // Records never move: the popup's rows point at them.
  const std::deque<MVFilePointer>& Files() const { return myFiles; }
  // True until the whole of the shown file is in the field. A long file goes in a part per
  // event-loop turn, so that the window (and the application) keeps answering meanwhile.
  bool IsFilling() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void layoutControls();
  void showFile(const MVFilePointer* file);
  void fillField(qint64 budgetMs);
  void appendPart(QTextCursor& cursor);

  std::deque<MVFilePointer> myFiles;
  QHash<QString, const MVFilePointer*> myFileByName;
  MVPHPDebugManager* myManager = nullptr;

  QComboBox* myFilesPopup;
  QPlainTextEdit* mySourceViewField;
  QLabel* myHelpInfo;

  const MVFilePointer* myShownFile = nullptr;  // the file the field shows or is filling in
  qsizetype myFilled = 0;     // characters of the shown file in the field
  qsizetype myLineLength = 0;  // of the field's last line so far
  QTimer myFillTimer;
};

class MVDebugSourceBrowser* MVDebugSourceBrowser();
