#pragma once

#include "framework/Window.h"

#include <QStringList>

class HTMLViewer;
class Listbox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The Debug Browser: a small web browser for driving the web application under test, with a
// list of every address loaded, newest on top.
class MVDebugBrowser : public Window {
  Q_OBJECT

 public:
  MVDebugBrowser();

  void StartLoadingURL();
  void UpdateVisuals();

  // Every address that began loading, oldest first; nothing removes entries.
  QStringList myURLHistory;
  int myCurrentHistoryIndex = -1;

 protected:
  void Open() override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void setVisible(bool visible) override;

 private:
  void layoutControls();

  void BackButton_Action();
  void ForwardButton_Action();
  bool MainListBox_CellClick(int row, int column);
  QColor MainListBox_CellBackgroundPaint(const QModelIndex& index) const;
  void HTMLViewer1_DocumentBegin(const QString& address);
  void HTMLViewer1_DocumentProgressChanged(const QString& address, int percent);
  void HTMLViewer1_DocumentComplete(const QString& address);
  void HTMLViewer1_SecurityChanged(bool secure);
  void HTMLViewer1_StatusChanged(const QString& text);
  void HTMLViewer1_TitleChanged(const QString& title);

  QPushButton* myBackButton;
  QPushButton* myForwardButton;
  QPushButton* myLoadButton;
  QLineEdit* myURLField;
  Listbox* myList;
  HTMLViewer* myViewer;
  QProgressBar* myProgressBar;
  QLabel* mySystemMessage;
};

class MVDebugBrowser* MVDebugBrowser();
