#include "framework/Listbox.h"

#include "framework/ListboxDelegate.h"

#include <QHeaderView>
#include <QMouseEvent>

Listbox::Listbox(int columns, QWidget* parent)
    : QTableView(parent), myModel(new ListboxModel(columns, this)) {
  setModel(myModel);
  setItemDelegate(new ListboxDelegate(this));
  horizontalHeader()->hide();
  horizontalHeader()->setStretchLastSection(true);
  horizontalHeader()->setHighlightSections(false);
  verticalHeader()->hide();
  // One fixed height for every row: nothing ever measures a row's contents.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  setShowGrid(false);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  setTextElideMode(Qt::ElideNone);
  setCornerButtonEnabled(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

int Listbox::ListCount() {
  myModel->Flush();
  return myModel->Count();
}

int Listbox::LastIndex() {
  myModel->Flush();
  return myLastIndex < myModel->Count() ? myLastIndex : -1;
}

void Listbox::InsertRow(int row, const QString& firstCell) {
  myModel->InsertRow(row, firstCell);
  myLastIndex = row;
}

void Listbox::AddRow(const QString& firstCell) { InsertRow(myModel->Count(), firstCell); }

void Listbox::RemoveRow(int row) {
  myModel->RemoveRow(row);
  if (myLastIndex >= myModel->Count())
    myLastIndex = -1;
}

void Listbox::DeleteAllRows() {
  myModel->RemoveAll();
  myLastIndex = -1;
}

QString Listbox::Cell(int row, int column) {
  myModel->Flush();
  return myModel->Cell(row, column);
}

void Listbox::SetCell(int row, int column, const QString& text) { myModel->SetCell(row, column, text); }

Variant Listbox::CellTag(int row, int column) {
  myModel->Flush();
  return myModel->CellTag(row, column);
}

void Listbox::SetCellTag(int row, int column, const Variant& tag) { myModel->SetCellTag(row, column, tag); }

void Listbox::SetCellTag(int row, int column, int tag) { myModel->SetCellTag(row, column, tag); }

PicturePtr Listbox::RowPicture(int row) {
  myModel->Flush();
  return myModel->RowPicture(row);
}

void Listbox::SetRowPicture(int row, const PicturePtr& picture) { myModel->SetRowPicture(row, picture); }

void Listbox::SetColumnWidths(const QString& widths) {
  const QStringList parts = widths.split(QLatin1Char(','), Qt::SkipEmptyParts);
  for (int column = 0; column < parts.size() && column < myModel->columnCount() - 1; ++column) {
    bool ok = false;
    const int width = parts[column].trimmed().toInt(&ok);
    if (ok && width >= 0)
      setColumnWidth(column, width);
  }
}

void Listbox::SetHasHeading(bool hasHeading) { horizontalHeader()->setVisible(hasHeading); }

void Listbox::SetHeading(int column, const QString& text) { myModel->SetHeading(column, text); }

void Listbox::mousePressEvent(QMouseEvent* event) {
  const bool contextual = event->button() == Qt::RightButton ||
                          (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier));
  if (MouseDown && MouseDown(event->position().toPoint(), contextual)) {
    event->accept();
    return;
  }
  QTableView::mousePressEvent(event);
}
