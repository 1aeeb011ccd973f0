#include "core/MVDebugSourceBrowser.h"

#include "core/MVPHPDebugManager.h"
#include "core/MainDebugWindow.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

MVDebugSourceBrowser::MVDebugSourceBrowser() {
  HideInsteadOfClosing();
  setWindowTitle(QStringLiteral("Source View"));
  resize(669, 330);
  auto* layout = new QVBoxLayout(this);
  mySourceViewField = new QPlainTextEdit(this);
  mySourceViewField->setObjectName(QStringLiteral("SourceViewField"));
  mySourceViewField->setReadOnly(true);
  layout->addWidget(mySourceViewField);
}

class MVDebugSourceBrowser* MVDebugSourceBrowser() {
  return ImplicitInstance<class MVDebugSourceBrowser>();
}

void MVDebugSourceBrowser::ShowSource(const QString& name, const QString& contents) {
  for (const MVFilePointer& file : myFiles) {
    if (file.myFileName == name)
      return;
  }
  setWindowTitle(QStringLiteral("Source View : ") + name);
  if (myManager && myManager->myDebugWindow) {
    if (auto* info = myManager->myDebugWindow->Control<QLabel>(QStringLiteral("MainInfoField")))
      info->setText(QStringLiteral("'") + name + QStringLiteral("' received"));
  }
  myFiles.push_back(MVFilePointer{name, contents});
  mySourceViewField->setPlainText(contents);
}
