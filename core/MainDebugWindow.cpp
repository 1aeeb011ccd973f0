#include "core/MainDebugWindow.h"

#include "core/MVPHPDebugManager.h"
#include "framework/Listbox.h"
#include "framework/Text.h"
#include "framework/Timer.h"
#include "prefs/MVPreferences.h"
#include "shell/App.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

MainDebugWindow::MainDebugWindow() {
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowTitle(QStringLiteral("Debug Console"));
  resize(524, 445);

  auto* layout = new QVBoxLayout(this);
  auto* band = new QHBoxLayout();
  mySwitch = new QToolButton(this);
  mySwitch->setObjectName(QStringLiteral("toogleListenButton"));
  mySwitch->setCheckable(true);
  mySwitch->setText(QStringLiteral("Off"));
  myInfoField = new QLabel(QStringLiteral("Welcome!"), this);
  myInfoField->setObjectName(QStringLiteral("MainInfoField"));
  band->addWidget(mySwitch);
  band->addWidget(myInfoField, 1);
  layout->addLayout(band);
  myList = new Listbox(2, this);
  myList->setObjectName(QStringLiteral("MainListBox"));
  layout->addWidget(myList, 1);
  myHelpText = new QLabel(this);
  myHelpText->setObjectName(QStringLiteral("HelpText"));
  myTimer = new Timer(this);
  myTimer->setObjectName(QStringLiteral("Timer1"));
  myTimer->SetPeriod(1000);

  connect(mySwitch, &QToolButton::clicked, this, [this] { toogleListenButton_MouseDown(); });
  connect(myTimer, &Timer::Action, this, [this] { Timer1_Action(); });
}

class MainDebugWindow* MainDebugWindow() { return ImplicitInstance<class MainDebugWindow>(); }

void MainDebugWindow::ShowString(int kind, const QString& text) {
  ShowString(kind, nullptr, text);
}

void MainDebugWindow::ShowString(int kind, const PicturePtr& picture, const QString& text) {
  myHelpText->hide();
  myList->InsertRow(0, QString());
  if (picture && !text.trimmed().isEmpty())
    myList->SetRowPicture(0, picture);
  myList->SetCell(0, 1, text);
  myList->SetCellTag(0, 1, kind);
}

void MainDebugWindow::ShowMessage(const QString& text) { myInfoField->setText(text); }

void MainDebugWindow::ResetSwitch() {
  mySwitch->setChecked(false);
  mySwitch->setText(QStringLiteral("Off"));
}

void MainDebugWindow::toogleListenButton_MouseDown() {
  mySwitch->setText(mySwitch->isChecked() ? QStringLiteral("On") : QStringLiteral("Off"));
  const QString port = App()->thePreferences->GetProperty(kPrefActiveListenPort).StringValue();
  myManager->SetPport(int(Text::Val(port)));
  myManager->ToggleServer();
}

void MainDebugWindow::Timer1_Action() { myManager->PollWebApp(); }
