#include "core/DataInspectorWindow.h"

#include "framework/Listbox.h"

#include <QVBoxLayout>

DataInspectorWindow::DataInspectorWindow() {
  HideInsteadOfClosing();
  setWindowTitle(QStringLiteral("Data Inspector"));
  auto* layout = new QVBoxLayout(this);
  myList = new Listbox(2, this);
  myList->setObjectName(QStringLiteral("KVListBox"));
  layout->addWidget(myList);
}

class DataInspectorWindow* DataInspectorWindow() {
  return ImplicitInstance<class DataInspectorWindow>();
}

void DataInspectorWindow::AddVariable(const QString& name, const QString& value) {
  myList->AddRow(name);
  myList->SetCell(myList->ListCount() - 1, 1, value);
}
