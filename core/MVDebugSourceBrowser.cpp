#include "core/MVDebugSourceBrowser.h"

#include "core/MVPHPDebugManager.h"
#include "core/MainDebugWindow.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

MVDebugSourceBrowser::MVDebugSourceBrowser() {
  setWindowTitle(QStringLiteral("Source View"));
  auto* layout = new QVBoxLayout(this);
  myText = new QPlainTextEdit(this);
  myText->setReadOnly(true);
  layout->addWidget(myText);
}

class MVDebugSourceBrowser* MVDebugSourceBrowser() {
  return ImplicitInstance<class MVDebugSourceBrowser>();
}

void MVDebugSourceBrowser::ShowSource(const QString& name, const QString& contents) {
  if (myFiles.contains(name))
    return;
  myFiles.insert(name, contents);
  myText->setPlainText(contents);
  if (myManager && myManager->myDebugWindow) {
    if (auto* info = myManager->myDebugWindow->Control<QLabel>(QStringLiteral("MainInfoField")))
      info->setText(QStringLiteral("'") + name + QStringLiteral("' received"));
  }
}

bool MVDebugSourceBrowser::CancelClose(bool appQuitting) {
  if (appQuitting)
    return false;
  Hide();
  return true;
}
