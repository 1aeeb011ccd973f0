#pragma once

#include "framework/Window.h"

#include <QColor>

class Listbox;
class QMenu;
class QModelIndex;

// The Data Inspector: the variables of "state" messages, one name/value row each, in arrival
// order. Closing it only hides it; the rows stay for the whole session.
class DataInspectorWindow : public Window {
  Q_OBJECT

 public:
  DataInspectorWindow();

  QColor KVListBox_CellBackgroundPaint(const QModelIndex& index) const;
  bool KVListBox_MouseDown(const QPoint& pos, bool contextual);
  void MainCMM_Action(const QString& itemText);

  void AddVariable(const QString& name, const QString& value);

 protected:
  void Open() override;
  void Moved() override;
  void Resized() override;
  void setVisible(bool visible) override;

 private:
  Listbox* myList;
  QMenu* myCMM;
};

class DataInspectorWindow* DataInspectorWindow();
