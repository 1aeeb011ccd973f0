#pragma once

#include "framework/Picture.h"
#include "framework/Window.h"

#include <QColor>

class Canvas;
class Listbox;
class MVPHPDebugManager;
class QLabel;
class QMenu;
class QModelIndex;
class QPushButton;
class Timer;

// The Debug Console: every debug message and trace row, newest first, under a status line, with
// the switch that turns the debugger on and off.
class MainDebugWindow : public Window {
  Q_OBJECT

 public:
  MainDebugWindow();

  // How a row looks: stripes by row index, kind-1 text in its own colour.
  QColor MainListBox_CellBackgroundPaint(const QModelIndex& index) const;
  bool MainListBox_MouseDown(const QPoint& pos, bool contextual);
  QColor MainListBox_CellTextPaint(const QModelIndex& index) const;
  bool MainInfoField_MouseDown();
  void MainCMM_Action(const QString& itemText);
  bool toogleListenButton_MouseDown();
  void BevelButton1_Action();
  void Timer1_Action();
  // The File > Print... handler.
  bool FilePrint();

  void SetManager(MVPHPDebugManager* manager) { myManager = manager; }
  virtual void ShowString(int kind, const QString& text);
  virtual void ShowString(int kind, const PicturePtr& picture, const QString& text);
  // A row whose text follows leadingBlanks blanks. Cell gives the blanks back as part of the
  // text, but the row keeps them as a count: a deep trace would otherwise hold the square of its
  // depth in blanks.
  virtual void ShowString(int kind, const PicturePtr& picture, qsizetype leadingBlanks, const QString& text);
  void ShowMessage(const QString& text);
  // Shows the listen switch as off, after a start of the listener failed.
  void ResetSwitch();
  // In screen coordinates, the part of the window other windows are placed clear of: from the
  // frame's top (title bar, menu bar) down to the foot of the band with the switch.
  QRect TopBand() const;
  // For the setVisible of the debugger's other windows: a window about to be shown for the first
  // time, with no place of its own (none saved, none given by a window manager yet), goes clear
  // of the top band. Without a window manager every window would open at the screen's corner,
  // over the console's menu bar and switch.
  void PlaceClear(Window* w) const;

  MVPHPDebugManager* myManager = nullptr;
  PicturePtr myOnButton;
  PicturePtr myOffButton;

 protected:
  void Open() override;
  void Moved() override;
  void Resized() override;
  // There is no close button; a close request from the window manager is refused as well.
  bool CancelClose(bool appQuitting) override { return !appQuitting; }

  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void layoutControls();
  void insertRow(int kind, const PicturePtr& picture, qsizetype leadingBlanks, const QString& text);
  MVPHPDebugManager& manager() const;

  Listbox* myList;
  QLabel* myInfoField;
  QLabel* myHelpText;
  QMenu* myCMM;
  Canvas* mySwitch;
  QPushButton* mySettingsButton;
  Timer* myTimer;
};

class MainDebugWindow* MainDebugWindow();
