#pragma once

#include <QAccessible>
#include <QPersistentModelIndex>
#include <QPointer>

class Listbox;

// One cell of a Listbox as assistive technology sees it: its text (the model's accessible
// text), its place and whether its row is selected.
class ListboxAccessibleCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  ListboxAccessibleCell(Listbox* list, const QModelIndex& index);

  bool isValid() const override;
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override { return QAccessible::Cell; }
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  bool isSelected() const override;
  QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return myIndex.column(); }
  int rowIndex() const override { return myIndex.row(); }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }

 private:
  QPointer<Listbox> myList;
  QPersistentModelIndex myIndex;
};
