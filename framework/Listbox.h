#pragma once

#include "framework/ListboxModel.h"

#include <QColor>
#include <QTableView>
#include <functional>

// The framework's list box: a table view over a ListboxModel, one line per row at a fixed
// height. Its row operations speak in list rows and see every row added so far; each of them
// first hands pending rows to the view, so the view and the caller agree.
class Listbox : public QTableView {
  Q_OBJECT

 public:
  explicit Listbox(int columns, QWidget* parent = nullptr);

  ListboxModel* Model() const { return myModel; }

  int ListCount();
  // The row added or inserted last, -1 when none.
  int LastIndex();
  void InsertRow(int row, const QString& firstCell);
  void AddRow(const QString& firstCell);
  void RemoveRow(int row);
  void DeleteAllRows();
  QString Cell(int row, int column);
  void SetCell(int row, int column, const QString& text);
  Variant CellTag(int row, int column);
  void SetCellTag(int row, int column, const Variant& tag);
  void SetCellTag(int row, int column, int tag);
  PicturePtr RowPicture(int row);
  void SetRowPicture(int row, const PicturePtr& picture);

  // Column widths in pixels, separated by commas ("30" or "150,80"); the last column takes
  // what is left.
  void SetColumnWidths(const QString& widths);
  void SetHasHeading(bool hasHeading);
  void SetHeading(int column, const QString& text);

  // The owner's say in how a cell looks: the colour behind it and the colour of its text.
  // An invalid colour keeps the style's. Called while painting, with the view's index.
  std::function<QColor(const QModelIndex& index)> CellBackgroundPaint;
  std::function<QColor(const QModelIndex& index)> CellTextPaint;
  // A mouse press on the list, at pos in the list's viewport; contextual is true for a
  // secondary-button click or a Ctrl+click. True when the owner handled it: the list then
  // leaves the press alone.
  std::function<bool(const QPoint& pos, bool contextual)> MouseDown;

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  ListboxModel* myModel;
  int myLastIndex = -1;
};
