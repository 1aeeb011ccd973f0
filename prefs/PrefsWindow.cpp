/*
 * Builds a floating two-tab preferences window and moves one setting, the notification check box,
 * between the window and the shared store MVGlobals::thePreferences. Open first enables or
 * disables that box from MVGrowl().IsGrowlAvailable(), then loads its value. Save writes the value
 * back and closes, while Cancel only closes, so unsaved changes are dropped at the next Open. The
 * launch check box is neither loaded nor saved here. A left click on the address label is caught
 * by the window's own event filter and opened through Platform::ShowURL.
 */
#include "prefs/PrefsWindow.h"

#include "framework/Application.h"
#include "framework/Platform.h"
#include "prefs/MVGlobals.h"
#include "prefs/MVGrowl.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Tab titles joined by a carriage return; the constructor splits on it, so "Launch\rNotifications"
// gives the titles of tabs 0 and 1 in that order.
const QString kTabs = QStringLiteral("Launch\rNotifications");
const QString kGrowlText = QStringLiteral(
    "To enable Growl, a global Mac OS X  notification system, you need to install Growl and growlnotify.");
const QString kGrowlHelpTag = QStringLiteral(
    "Using Growl, Pellicor opens a Growl notification window, as soon as a background report is ready.");
const QColor kLinkColour(0, 128, 255);

// Labels are plain text, so their text is never read as rich-text markup, and they take their
// colour from the WindowText role of their own palette.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QColor& colour) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->setTextFormat(Qt::PlainText);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  return label;
}

// Buttons are not auto-default, so focus alone never makes one the default; the minimum width is
// the size hint plus 16, e.g. a hint of 80 gives 96.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  button->setAutoDefault(false);
  button->setMinimumWidth(button->sizeHint().width() + 16);
  return button;
}

// Finds the box by object name, so this name must stay equal to the one the constructor gives the
// notification box.
QCheckBox* growlCheckBox(const Window* window) { return window->Control<QCheckBox>(QStringLiteral("UseGrowlCheckBox")); }

}  // namespace

PrefsWindow::PrefsWindow() {
  setWindowTitle(QStringLiteral("Preferences"));
  // A floating window: it stays above the application's document windows.
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setMinimumSize(541, 333);
  resize(541, 333);

  auto* tabs = new QTabWidget(this);
  tabs->setObjectName(QStringLiteral("TabPanel1"));
  // QStringList::value gives an empty string for a missing index, so a kTabs with fewer titles
  // leaves a tab untitled rather than failing.
  const QStringList tabNames = kTabs.split(QLatin1Char('\r'));

  auto* launchPage = new QWidget(tabs);
  auto* launchBox = new QCheckBox(QStringLiteral("Switch to 'Listen' mode after Vetrano finished launching"), launchPage);
  launchBox->setObjectName(QStringLiteral("UseGrowlCheckBox1"));
  auto* launchLayout = new QVBoxLayout(launchPage);
  launchLayout->setContentsMargins(16, 16, 16, 16);
  launchLayout->addWidget(launchBox, 0, Qt::AlignLeft | Qt::AlignTop);
  launchLayout->addStretch(1);
  tabs->addTab(launchPage, tabNames.value(0));

  auto* notificationsPage = new QWidget(tabs);
  auto* growlBox = new QCheckBox(QStringLiteral("Enable Growl"), notificationsPage);
  growlBox->setObjectName(QStringLiteral("UseGrowlCheckBox"));
  auto* separator = new QFrame(notificationsPage);
  separator->setObjectName(QStringLiteral("Separator1"));
  separator->setFrameShape(QFrame::HLine);
  separator->setFrameShadow(QFrame::Sunken);
  auto* growlText = makeLabel(notificationsPage, "StaticText8", kGrowlText, Qt::black);
  growlText->setWordWrap(true);
  growlText->setToolTip(kGrowlHelpTag);
  // The label's text is the address itself: eventFilter opens whatever this label shows, and it
  // recognises the label by the object name StaticText9.
  auto* growlLink = makeLabel(notificationsPage, "StaticText9", kGrowlHomePage, kLinkColour);
  growlLink->setCursor(Qt::PointingHandCursor);
  growlLink->installEventFilter(this);
  auto* notificationsLayout = new QVBoxLayout(notificationsPage);
  notificationsLayout->setContentsMargins(16, 16, 16, 16);
  notificationsLayout->setSpacing(8);
  notificationsLayout->addWidget(growlBox, 0, Qt::AlignLeft | Qt::AlignTop);
  notificationsLayout->addStretch(1);
  notificationsLayout->addWidget(separator);
  notificationsLayout->addWidget(growlText);
  notificationsLayout->addWidget(growlLink);
  tabs->addTab(notificationsPage, tabNames.value(1));
  tabs->setCurrentIndex(0);

  auto* cancelButton = makeButton(this, "PushButton2", QStringLiteral("Cancel"));
  auto* saveButton = makeButton(this, "PushButton1", QStringLiteral("Save"));
  saveButton->setDefault(true);
  SetCancelButton(cancelButton);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setSpacing(12);
  layout->addWidget(tabs, 1);
  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(12);
  buttons->addStretch(1);
  buttons->addWidget(cancelButton);
  buttons->addWidget(saveButton);
  layout->addLayout(buttons);

  connect(saveButton, &QPushButton::clicked, this, [this] { Application::Guarded([this] { PushButton1_Action(); }); });
  connect(cancelButton, &QPushButton::clicked, this,
          [this] { Application::Guarded([this] { PushButton2_Action(); }); });
}

// The function has the class's name and hides it, so the class has to be named with the class
// keyword here and in the header.
class PrefsWindow* PrefsWindow() { return ImplicitInstance<class PrefsWindow>(); }

void PrefsWindow::Open() {
  UseGrowlCheckBox_Open();
  LoadValuesFromDisc();
}

void PrefsWindow::UseGrowlCheckBox_Open() { growlCheckBox(this)->setEnabled(MVGrowl().IsGrowlAvailable()); }

// Without a store nothing changes and the box keeps its current state. A missing key is first set
// to true in the store, so a fresh store shows the box checked.
void PrefsWindow::LoadValuesFromDisc() {
  MVAppPreferences* store = MVGlobals::thePreferences.get();
  if (!store)
    return;
  if (!store->HasProperty(kPrefUseGrowl))
    store->SetProperty(kPrefUseGrowl, Variant(true));
  growlCheckBox(this)->setChecked(store->GetProperty(kPrefUseGrowl).BooleanValue());
}

void PrefsWindow::WriteValuesToDisc() {
  if (MVAppPreferences* store = MVGlobals::thePreferences.get())
    store->SetProperty(kPrefUseGrowl, Variant(growlCheckBox(this)->isChecked()));
}

// Writes before closing, so the value is in the store even though the window goes away.
void PrefsWindow::PushButton1_Action() {
  WriteValuesToDisc();
  Close();
}

void PrefsWindow::PushButton2_Action() { Close(); }

// Only a left press on StaticText9 is consumed, and returning true keeps it from the label; every
// other event, and presses of other buttons, goes on to Window::eventFilter.
bool PrefsWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && watched->objectName() == QLatin1String("StaticText9")) {
    const auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() == Qt::LeftButton) {
      const QString address = static_cast<QLabel*>(watched)->text();
      Application::Guarded([&address] { Platform::ShowURL(address); });
      return true;
    }
  }
  return Window::eventFilter(watched, event);
}
