/*
 * Runs the update check window. The constructor builds the widgets and wires each button and the
 * socket's Finished signal to a handler. Check shows the arrows, sets the operation that holds
 * closes back, disables itself and hands the version list address and the shown installed version
 * to the socket. When the socket finishes, one handler clears that state and fills the notes, the
 * version and the hidden address fields from the socket's results. It enables a browse button only
 * for an address that passes the web check, and the two browse buttons read the hidden fields back
 * and test them again before opening.
 */
#include "support/CheckVersionWindow.h"

#include "framework/Application.h"
#include "framework/ChasingArrows.h"
#include "framework/Platform.h"
#include "framework/ShownText.h"
#include "shell/App.h"
#include "shell/MVStandardEvent.h"
#include "support/MacPADVersionCheckSocket.h"
#include "support/MakerSite.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>

namespace {

// Labels show plain text only, so a message or version from the network is never read as markup.
// Bold is applied by copying the label's current font, changing it and setting it back.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, bool bold = false) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->setTextFormat(Qt::PlainText);
  if (bold) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  return label;
}

// The two address fields made with this are kept by no pointer: the handlers find them again
// through Control by object name, so those names must stay in step with the lookups.
QLineEdit* makeField(QWidget* parent, const char* name) {
  auto* field = new QLineEdit(QStringLiteral(" "), parent);
  field->setObjectName(QLatin1String(name));
  field->setReadOnly(true);
  return field;
}

QFrame* makeSeparator(QWidget* parent, const char* name) {
  auto* separator = new QFrame(parent);
  separator->setObjectName(QLatin1String(name));
  separator->setFrameShape(QFrame::HLine);
  separator->setFrameShadow(QFrame::Sunken);
  return separator;
}

// Starts disabled: only versionSocket_Finished enables a browse button, and only for an address
// that passes isWebAddress.
QToolButton* makeBevelButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QLatin1String(name));
  button->setText(caption);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  button->setMinimumHeight(26);
  button->setEnabled(false);
  return button;
}

// An address as the browser gets it: without the blanks around it, the rest as it came (a blank
// or a "%" inside is the browser's to escape).
QString browserAddress(const QString& address) { return address.trimmed(); }

// The list comes from the network: only web pages go to the browser, never local files,
// scripts or other programs' address schemes. Read as the platform reads it when it opens it.
bool isWebAddress(const QString& address) {
  // The scheme is compared in lower case, so "HTTP" passes too. A "file:" address fails on its
  // scheme, and an "http:" address with no host fails on the empty host.
  const QUrl url(browserAddress(address), QUrl::TolerantMode);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
         !url.host().isEmpty();
}

// Checks again at click time, since the hidden field's text is what gets opened; an address that
// fails is dropped with no message.
void openWebAddress(const QString& address) {
  if (isWebAddress(address))
    Platform::ShowURL(browserAddress(address));
}

// An address is kept in its hidden field only when the field holds it whole: a line edit cuts a
// longer text, and a cut address would open some other page.
void offerAddress(QLineEdit* field, const QString& address) {
  // makeField sets no limit, so the fields keep QLineEdit's default maximum of 32767 characters:
  // an address of 40000 characters leaves the field empty and its button disabled.
  field->setText(address.size() <= field->maxLength() ? address : QString());
}

}  // namespace

CheckVersionWindow::CheckVersionWindow() {
  setWindowTitle(QStringLiteral("Update Check"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  setMinimumSize(429, 326);
  resize(467, 326);

  // The socket is a child of the window, and its Finished signal is the only route by which a
  // check's results reach the window.
  myVersionSocket = new MacPADVersionCheckSocket(this);
  myVersionSocket->setObjectName(QStringLiteral("versionSocket"));

  auto* availLabel = makeLabel(this, "StaticText1", QStringLiteral("Avail. Version"));
  auto* detailsLabel = makeLabel(this, "StaticText2", QStringLiteral("Details"));
  auto* releaseNotes = new QPlainTextEdit(this);
  releaseNotes->setObjectName(QStringLiteral("ReleaseNotesField"));
  releaseNotes->setReadOnly(true);
  releaseNotes->setFrameShape(QFrame::StyledPanel);
  releaseNotes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  releaseNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  auto* checkButton = new QPushButton(QStringLiteral("Check"), this);
  checkButton->setObjectName(QStringLiteral("CheckButton"));
  checkButton->setDefault(true);
  checkButton->setToolTip(QStringLiteral("Check for updates.\n\nThis operation requires an active internet connection."));

  auto* progress = new ChasingArrows(this);
  progress->setObjectName(QStringLiteral("ProgressIndicator"));
  progress->setFixedSize(16, 16);
  progress->hide();
  // The arrows keep their space in the bottom row while hidden, so the browse buttons don't shift
  // when the arrows show and hide.
  QSizePolicy keepPlace = progress->sizePolicy();
  keepPlace.setRetainSizeWhenHidden(true);
  progress->setSizePolicy(keepPlace);

  // Hidden holders for the product and download addresses between a finished check and a click.
  makeField(this, "productURLText")->hide();
  makeField(this, "downloadURLText")->hide();
  auto* downloadButton = makeBevelButton(this, "OpenDownloadButton", QStringLiteral("Download Application"));
  auto* infoButton = makeBevelButton(this, "OpenInfoPageButton", QStringLiteral("Open WebPage"));
  auto* topSeparator = makeSeparator(this, "Separator1");
  auto* versionText = makeField(this, "VersionText");
  // A placeholder until Open puts the application's version here; CheckButton_Action sends this
  // label's text as the installed version.
  auto* installedVersion = makeLabel(this, "VersionField", QStringLiteral("2.0"), true);
  auto* installedLabel = makeLabel(this, "StaticText5", QStringLiteral("Installed Version"));
  auto* message = makeLabel(this, "MessageField", QStringLiteral(" "), true);
  message->setWordWrap(true);
  // Failure texts are long: they wrap in the room left between the version and "Check".
  message->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto* bottomSeparator = makeSeparator(this, "Separator2");

  // All three are right-aligned and centred; Details is then set to the top, its 4-pixel margin
  // levelling it with the first line of the notes.
  for (QLabel* label : {availLabel, detailsLabel, installedLabel})
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  detailsLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
  detailsLabel->setContentsMargins(0, 4, 0, 0);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(16, 12, 16, 12);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(10);
  grid->addWidget(installedLabel, 0, 0);
  grid->addWidget(installedVersion, 0, 1);
  grid->addWidget(message, 0, 2);
  grid->addWidget(checkButton, 0, 3, Qt::AlignRight | Qt::AlignVCenter);
  grid->addWidget(topSeparator, 1, 0, 1, 4);
  grid->addWidget(availLabel, 2, 0);
  grid->addWidget(versionText, 2, 1, 1, 3);
  grid->addWidget(detailsLabel, 3, 0);
  grid->addWidget(releaseNotes, 3, 1, 1, 3);
  grid->addWidget(bottomSeparator, 4, 0, 1, 4);
  auto* bottomRow = new QHBoxLayout();
  bottomRow->setSpacing(10);
  bottomRow->addWidget(progress, 0, Qt::AlignVCenter);
  bottomRow->addStretch(1);
  bottomRow->addWidget(infoButton);
  bottomRow->addWidget(downloadButton);
  grid->addLayout(bottomRow, 5, 0, 1, 4);
  // Column 2, the message, takes any spare width, and row 3, the notes, any spare height; the top
  // row keeps at least 40 pixels whatever the message holds.
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(3, 1);
  grid->setRowMinimumHeight(0, 40);

  // Every handler runs inside Application::Guarded; the socket's result code goes along to
  // versionSocket_Finished.
  connect(myVersionSocket, &MacPADVersionCheckSocket::Finished, this,
          [this](int code) { Application::Guarded([this, code] { versionSocket_Finished(code); }); });
  connect(checkButton, &QPushButton::clicked, this,
          [this] { Application::Guarded([this] { CheckButton_Action(); }); });
  connect(downloadButton, &QToolButton::clicked, this,
          [this] { Application::Guarded([this] { OpenDownloadButton_Action(); }); });
  connect(infoButton, &QToolButton::clicked, this,
          [this] { Application::Guarded([this] { OpenInfoPageButton_Action(); }); });
  checkButton->setFocus();
}

class CheckVersionWindow* CheckVersionWindow() { return ImplicitInstance<class CheckVersionWindow>(); }

// Refreshes the installed version each time the window is opened.
void CheckVersionWindow::Open() { VersionField_Open(); }

void CheckVersionWindow::VersionField_Open() {
  Control<QLabel>(QStringLiteral("VersionField"))->setText(App()->GetAppVersion());
}

void CheckVersionWindow::CheckButton_Action() {
  // The operation is set before the socket starts, so a close asked for during the request is
  // caught by CancelClose; the button stays disabled so a second check cannot start before this
  // one finishes.
  Control(QStringLiteral("ProgressIndicator"))->setVisible(true);
  myDontCloseWindow.emplace();
  Control(QStringLiteral("CheckButton"))->setEnabled(false);
  // The installed version is read from the label, so it is the text VersionField_Open put there,
  // or the "2.0" placeholder if Open has not run.
  myVersionSocket->CheckVersion(MakerSite::VersionList(), Control<QLabel>(QStringLiteral("VersionField"))->text());
}

void CheckVersionWindow::versionSocket_Finished(int code) {
  // The code is not read: the socket's message text, shown in MessageField below, tells the user
  // the outcome.
  Q_UNUSED(code);
  // A quit asked for during the check goes on from here.
  myDontCloseWindow.reset();
  Control(QStringLiteral("CheckButton"))->setEnabled(true);
  Control(QStringLiteral("ProgressIndicator"))->setVisible(false);
  // The list decides what these say: the field wraps, and wrapping a long unbroken line costs
  // time that grows with the square of its length, so it shows the start of long notes only.
  Control<QPlainTextEdit>(QStringLiteral("ReleaseNotesField"))
      ->setPlainText(ShownText::ForLabel(myVersionSocket->ReleaseNotes()));
  Control<QLineEdit>(QStringLiteral("VersionText"))->setText(ShownText::ForTitle(myVersionSocket->NewVersion()));
  auto* productURL = Control<QLineEdit>(QStringLiteral("productURLText"));
  // Each address goes through offerAddress first, so the buttons below test what the fields now
  // hold rather than the socket's raw text; only the first download address is used.
  offerAddress(productURL, myVersionSocket->ProductPageURL());
  auto* downloadURL = Control<QLineEdit>(QStringLiteral("downloadURLText"));
  offerAddress(downloadURL, myVersionSocket->DownloadURL(0));
  Control(QStringLiteral("OpenDownloadButton"))->setEnabled(isWebAddress(downloadURL->text()));
  Control(QStringLiteral("OpenInfoPageButton"))->setEnabled(isWebAddress(productURL->text()));
  // The socket's message is shown after every check, whatever its outcome.
  Control<QLabel>(QStringLiteral("MessageField"))->setText(myVersionSocket->ErrorMessage());
}

void CheckVersionWindow::OpenDownloadButton_Action() {
  openWebAddress(Control<QLineEdit>(QStringLiteral("downloadURLText"))->text());
}

void CheckVersionWindow::OpenInfoPageButton_Action() {
  openWebAddress(Control<QLineEdit>(QStringLiteral("productURLText"))->text());
}

bool CheckVersionWindow::KeyDown(const QString& key) { return MVStandardEvent::HandleStandardEvent(this, key); }

// Returns true to refuse the close, with a beep, only while a check runs; whether the application
// is quitting makes no difference here.
bool CheckVersionWindow::CancelClose(bool appQuitting) {
  Q_UNUSED(appQuitting);
  if (!myDontCloseWindow)
    return false;
  Platform::Beep();
  return true;
}
