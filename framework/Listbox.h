#pragma once

#include "framework/Picture.h"
#include "framework/Variant.h"

#include <QAbstractTableModel>
#include <QTableView>
#include <deque>
#include <vector>

// The rows of a Listbox: a deque, so that inserting at the top and appending are both O(1).
class ListboxModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Role { CellTagRole = Qt::UserRole + 1, RowPictureRole };

  explicit ListboxModel(int columns, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  void InsertRow(int row, const QString& firstCell);
  void RemoveAll();
  QString Cell(int row, int column) const;
  void SetCell(int row, int column, const QString& text);
  Variant CellTag(int row, int column) const;
  void SetCellTag(int row, int column, const Variant& tag);
  PicturePtr RowPicture(int row) const;
  void SetRowPicture(int row, const PicturePtr& picture);

 private:
  struct Row {
    std::vector<QString> cells;
    std::vector<Variant> tags;
    PicturePtr picture;
  };
  Row& at(int row);
  const Row& at(int row) const;

  int myColumns;
  std::deque<Row> myRows;
};

// The framework's list box: a table view over a ListboxModel with fixed row height.
class Listbox : public QTableView {
  Q_OBJECT

 public:
  explicit Listbox(int columns, QWidget* parent = nullptr);

  ListboxModel* Model() const { return myModel; }
  int ListCount() const { return myModel->rowCount(); }
  void InsertRow(int row, const QString& firstCell) { myModel->InsertRow(row, firstCell); }
  void AddRow(const QString& firstCell) { myModel->InsertRow(myModel->rowCount(), firstCell); }
  void DeleteAllRows() { myModel->RemoveAll(); }
  QString Cell(int row, int column) const { return myModel->Cell(row, column); }
  void SetCell(int row, int column, const QString& text) { myModel->SetCell(row, column, text); }
  Variant CellTag(int row, int column) const { return myModel->CellTag(row, column); }
  void SetCellTag(int row, int column, const Variant& tag) { myModel->SetCellTag(row, column, tag); }
  PicturePtr RowPicture(int row) const { return myModel->RowPicture(row); }
  void SetRowPicture(int row, const PicturePtr& picture) { myModel->SetRowPicture(row, picture); }

 private:
  ListboxModel* myModel;
};
