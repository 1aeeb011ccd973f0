/*
 * Builds a fixed-size settings dialog by absolute placement: two exclusive radio buttons for the
 * active and passive modes, a listen-port field for the active mode, URL and secret fields for the
 * passive mode, explanatory labels, and Save and Close buttons. Open reads the mode and the three
 * values from the application's preference store and enables only the chosen mode's fields;
 * clicking a mode button switches which fields are enabled. Save writes the mode and only that
 * mode's values back, then closes.
 */
#include "core/MVDebugServerSetup.h"

#include "framework/Application.h"
#include "framework/Platform.h"
#include "prefs/MVPreferences.h"
#include "shell/App.h"

#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Ids of the two radio buttons in myModeButtons; ModeButton and enableFieldsFor take the same
// values.
constexpr int kActive = 0;
constexpr int kPassive = 1;

const QColor kNoteColour(0xFF, 0x19, 0x00);

MVPreferences& preferences() { return App()->PreferenceStore(); }

QLabel* addLabel(QWidget* parent, const QString& name, const QString& text, const QRect& place) {
  // Carriage returns become line feeds, so a doubled carriage return shows as a blank line in the
  // word-wrapped label.
  auto* label = new QLabel(QString(text).replace(u'\r', u'\n'), parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setGeometry(place);
  return label;
}

QLineEdit* addField(QWidget* parent, const QString& name, const QRect& place) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(name);
  // Only x, y and width come from place; the height is the field's own size hint, which is why
  // callers pass 0.
  field->setGeometry(place.x(), place.y(), place.width(), field->sizeHint().height());
  return field;
}

QPushButton* addButton(QWidget* parent, const QString& name, const QString& caption, const QRect& place) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  // With auto-default off, a focused button does not take the default role, so Return stays with
  // Save, made default below.
  button->setAutoDefault(false);
  button->setGeometry(place);
  return button;
}

}  // namespace

MVDebugServerSetup::MVDebugServerSetup() {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("Settings"));
  setFixedSize(702, 341);

  // Two columns, the active mode on the left and the passive one on the right, the buttons below.
  myModeButtons = new QButtonGroup(this);
  myModeButtons->setExclusive(true);
  auto* active = new QRadioButton(QStringLiteral("PHP Active Mode"), this);
  active->setObjectName(QStringLiteral("ModeButton"));
  active->move(20, 16);
  myModeButtons->addButton(active, kActive);

  myActiveListenPort = addField(this, QStringLiteral("ActiveListenPort"), QRect(40, 234, 120, 0));
  myActiveListenPort->setAccessibleName(QStringLiteral("Listen port"));

  auto* passive = new QRadioButton(QStringLiteral("PHP Passive Mode"), this);
  // Both radio buttons share one object name; their group ids tell them apart.
  passive->setObjectName(QStringLiteral("ModeButton"));
  passive->move(370, 16);
  myModeButtons->addButton(passive, kPassive);

  myPassiveURLField = addField(this, QStringLiteral("PassiveURLField"), QRect(390, 178, 292, 0));
  myPassiveSecretField = addField(this, QStringLiteral("PassiveSecretField"), QRect(390, 234, 292, 0));

  QPushButton* saveButton =
      addButton(this, QStringLiteral("DoSaveButton"), QStringLiteral("Save"), QRect(582, 294, 100, 30));
  saveButton->setDefault(true);

  addLabel(this, QStringLiteral("StaticText1"),
           QStringLiteral("If selected, your PHP application actively posts back data. Thus, your web-server needs "
                          "to be able to establish TCP connection to the host you run this app.\r\r"
                          "This mode is best suited for intranet or localhost testing your your PHP web-app."),
           QRect(40, 44, 290, 180));
  addLabel(this, QStringLiteral("StaticText2"),
           QStringLiteral("If selected, Vetrano actively asks your web-app for new messages. Thus, Vetrano needs to "
                          "be able to establish TCP connections to your web-server.\r\r"
                          "This mode is best suited for web-apps, which run on an internet web-server."),
           QRect(390, 44, 292, 110));
  QLabel* urlLabel = addLabel(this, QStringLiteral("StaticText3"), QStringLiteral("Link to ZORorirovi [URL]"),
                              QRect(390, 158, 292, 18));
  urlLabel->setBuddy(myPassiveURLField);

  QPushButton* closeButton =
      addButton(this, QStringLiteral("PushButton2"), QStringLiteral("Close"), QRect(472, 294, 100, 30));
  SetCancelButton(closeButton);

  QLabel* note = addLabel(this, QStringLiteral("StaticText5"),
                          QStringLiteral("Note: 'PHP Passive Mode' not yet implemented"), QRect(20, 300, 400, 20));
  QPalette notePalette = note->palette();
  notePalette.setColor(QPalette::WindowText, kNoteColour);
  note->setPalette(notePalette);

  auto* separator = new QFrame(this);
  separator->setObjectName(QStringLiteral("Separator1"));
  separator->setFrameShape(QFrame::VLine);
  separator->setFrameShadow(QFrame::Sunken);
  separator->setGeometry(349, 16, 2, 250);

  QLabel* secretLabel = addLabel(this, QStringLiteral("StaticText4"), QStringLiteral("ZORorirovi secret [optional]"),
                                 QRect(390, 214, 292, 18));
  secretLabel->setBuddy(myPassiveSecretField);

  // idClicked passes the group id, 0 or 1, which ModeButton_Action maps to the matching fields.
  connect(myModeButtons, &QButtonGroup::idClicked, this,
          [this](int index) { Application::Guarded([this, index] { ModeButton_Action(index); }); });
  connect(saveButton, &QPushButton::clicked, this,
          [this] { Application::Guarded([this] { DoSaveButton_Action(); }); });
  connect(closeButton, &QPushButton::clicked, this,
          [this] { Application::Guarded([this] { PushButton2_Action(); }); });
}

class MVDebugServerSetup* MVDebugServerSetup() { return ImplicitInstance<class MVDebugServerSetup>(); }

QRadioButton* MVDebugServerSetup::ModeButton(int index) const {
  return qobject_cast<QRadioButton*>(myModeButtons->button(index));
}

void MVDebugServerSetup::enableFieldsFor(int mode) {
  myActiveListenPort->setEnabled(mode == kActive);
  myPassiveURLField->setEnabled(mode == kPassive);
  myPassiveSecretField->setEnabled(mode == kPassive);
}

void MVDebugServerSetup::Open() {
  MVPreferences& prefs = preferences();
  // Any stored mode other than "a" selects the passive mode.
  const int mode = prefs.GetProperty(kPrefDebugMode).StringValue() == QLatin1String("a") ? kActive : kPassive;
  ModeButton(mode)->setChecked(true);
  enableFieldsFor(mode);
  myActiveListenPort->setText(prefs.GetProperty(kPrefActiveListenPort).StringValue());
  myPassiveSecretField->setText(prefs.GetProperty(kPrefDebugPassiveSecret).StringValue());
  // All three values load whatever the mode, so switching modes in the dialog shows the other
  // mode's stored values too.
  myPassiveURLField->setText(prefs.GetProperty(kPrefDebugPassiveURL).StringValue());
}

// Any id other than kActive is treated as passive.
void MVDebugServerSetup::ModeButton_Action(int index) { enableFieldsFor(index == kActive ? kActive : kPassive); }

void MVDebugServerSetup::DoSaveButton_Action() {
  // The checked radio button decides which values are written; the other mode's stored values stay
  // as they were.
  if (ModeButton(kActive)->isChecked()) {
    MVPreferences& prefs = preferences();
    prefs.SetProperty(kPrefDebugMode, QStringLiteral("a"));
    prefs.SetProperty(kPrefActiveListenPort, myActiveListenPort->text());
  } else if (ModeButton(kPassive)->isChecked()) {
    MVPreferences& prefs = preferences();
    prefs.SetProperty(kPrefDebugMode, QStringLiteral("p"));
    prefs.SetProperty(kPrefDebugPassiveURL, myPassiveURLField->text());
    prefs.SetProperty(kPrefDebugPassiveSecret, myPassiveSecretField->text());
  } else {
    // With neither button checked, only the message appears, nothing is written, and the dialog
    // still closes below.
    Platform::MsgBox(QStringLiteral("Please select a mode"));
  }
  Close();
}

void MVDebugServerSetup::PushButton2_Action() { Close(); }
