#pragma once

#include <QAccessible>
#include <QPointer>

class Listbox;

// What the accessible cells and headings of a Listbox share: each is a leaf of the list's
// accessible table, gone with the list.
class ListboxAccessibleLeaf : public QAccessibleInterface {
 public:
  explicit ListboxAccessibleLeaf(Listbox* list) : myList(list) {}

  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  void setText(QAccessible::Text, const QString&) override {}

 protected:
  QPointer<Listbox> myList;
};
