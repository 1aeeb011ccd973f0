/*
 * Builds a hideable window whose two-column list shows name/value rows, striped by row index, with
 * a context menu whose single action clears the list. AddVariable appends rows; the list's
 * MouseDown hook pops the menu up on contextual clicks, and the menu's triggered signal routes the
 * action text through Application::Guarded to MainCMM_Action. Open restores the saved position and
 * size and rebuilds the menu, while Moved and Resized store them under the same window postfix.
 */
#include "core/DataInspectorWindow.h"

#include "core/ListStripes.h"
#include "core/MainDebugWindow.h"
#include "framework/Application.h"
#include "framework/Listbox.h"
#include "prefs/MVPreferences.h"
#include "prefs/MVTools.h"

#include <QMenu>
#include <QVBoxLayout>

namespace {

// MainCMM_Action matches the triggered action's text against this string, so the caption added in
// Open and this comparison use the same value.
const QString kClearList = QStringLiteral("Clear List");

}  // namespace

DataInspectorWindow::DataInspectorWindow() {
  HideInsteadOfClosing();
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("Data Inspector"));
  setMinimumSize(300, 150);
  setMaximumSize(32000, 32000);
  resize(586, 360);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  myList = new Listbox(2, this);
  myList->setObjectName(QStringLiteral("KVListBox"));
  myList->setAccessibleName(QStringLiteral("Variables"));
  myList->SetColumnWidths(QStringLiteral("150"));
  myList->SetHasHeading(true);
  myList->SetHeading(0, QStringLiteral("Variable"));
  myList->SetHeading(1, QStringLiteral("Value"));
  myList->CellBackgroundPaint = [this](const QModelIndex& index) { return KVListBox_CellBackgroundPaint(index); };
  myList->MouseDown = [this](const QPoint& pos, bool contextual) { return KVListBox_MouseDown(pos, contextual); };
  layout->addWidget(myList);

  myCMM = new QMenu(this);
  myCMM->setObjectName(QStringLiteral("MainCMM"));
  connect(myCMM, &QMenu::triggered, this, [this](QAction* action) {
    const QString itemText = action->text();
    Application::Guarded([this, &itemText] { MainCMM_Action(itemText); });
  });
}

class DataInspectorWindow* DataInspectorWindow() { return ImplicitInstance<class DataInspectorWindow>(); }

QColor DataInspectorWindow::KVListBox_CellBackgroundPaint(const QModelIndex& index) const {
  return ListStripes::BackgroundOf(index.row());
}

bool DataInspectorWindow::KVListBox_MouseDown(const QPoint& pos, bool contextual) {
  // Ordinary clicks return false and stay with the list; a contextual click is reported as handled
  // once the menu is shown.
  if (!contextual)
    return false;
  // pos is in viewport coordinates, so it is mapped to the screen before popup.
  myCMM->popup(myList->viewport()->mapToGlobal(pos));
  return true;
}

void DataInspectorWindow::MainCMM_Action(const QString& itemText) {
  if (itemText == kClearList)
    myList->DeleteAllRows();
}

void DataInspectorWindow::Open() {
  MVTools::SetWindowPositionBasedOnPostfix(this, kWindowPostfixDataInspector);
  MVTools::SetWindowSizeBasedOnPostfix(this, kWindowPostfixDataInspector);
  // Clearing first keeps the menu at one entry however many times the window opens.
  myCMM->clear();
  myCMM->addAction(kClearList);
}

void DataInspectorWindow::Moved() { MVTools::SaveWindowPositionBasedOnPostfix(this, kWindowPostfixDataInspector); }

void DataInspectorWindow::Resized() { MVTools::SaveWindowSizeBasedOnPostfix(this, kWindowPostfixDataInspector); }

void DataInspectorWindow::setVisible(bool visible) {
  if (visible)
    MainDebugWindow()->PlaceClear(this);
  Window::setVisible(visible);
}

void DataInspectorWindow::AddVariable(const QString& name, const QString& value) {
  // The row's index from the model's count: the list's own count would hand every row to the
  // view at once instead of one batch per event-loop turn.
  myList->AddRow(name);
  myList->SetCell(myList->Model()->Count() - 1, 1, value);
}
