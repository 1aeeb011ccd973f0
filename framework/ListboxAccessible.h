#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QItemSelectionModel>

class Listbox;

// A Listbox as assistive technology sees it: a table of cells, created as they are asked for
// and dropped whenever the rows change. When the list shows its heading row, the column headings
// come first among the children, as in Qt's own tables, and each cell names its column's heading.
class ListboxAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit ListboxAccessible(Listbox* list);
  ~ListboxAccessible() override;

  // For QAccessible::installFactory.
  static QAccessibleInterface* Factory(const QString& className, QObject* object);

  void* interface_cast(QAccessible::InterfaceType type) override;
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;

  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override;
  int selectedCellCount() const override;
  QList<QAccessibleInterface*> selectedCells() const override;
  QString columnDescription(int column) const override;
  QString rowDescription(int) const override { return {}; }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override;
  int columnCount() const override;
  int rowCount() const override;
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override;
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int row) const override;
  bool selectRow(int row) override;
  bool selectColumn(int) override { return false; }
  bool unselectRow(int row) override;
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent* event) override;

  // The heading of the column, or nullptr while the list shows no heading row.
  QAccessibleInterface* HeaderCell(int column) const;

 private:
  Listbox* list() const;
  void dropCells() const;
  // How many children the heading row adds: the column count, or 0 without a heading row.
  int headerCount() const;
  bool changeRowSelection(int row, QItemSelectionModel::SelectionFlags command);

  mutable QHash<qint64, QAccessible::Id> myCells;
  mutable QHash<int, QAccessible::Id> myHeaderCells;
};
