/*
 * Builds the Debug Console: a message list under a top band that holds the activity switch, an
 * info line and a Settings button, plus a help hint over both, a context menu and a one-second
 * poll timer. Controls reach their handler methods through framework callbacks and Qt signals. The
 * menu and Settings handlers run inside Application::Guarded. The switch and the timer forward to
 * the debug manager set through SetManager, and manager() throws when there is none. Every
 * ShowString overload ends in insertRow. Open restores the saved geometry and builds the two
 * switch pictures that the switch and ResetSwitch show; Moved and Resized save the geometry again.
 */
#include "core/MainDebugWindow.h"

#include "core/ConsolePrintJob.h"
#include "core/ListStripes.h"
#include "core/MVDebugServerSetup.h"
#include "core/MVDebugSourceBrowser.h"
#include "core/MVPHPDebugManager.h"
#include "framework/Application.h"
#include "framework/Canvas.h"
#include "framework/Fonts.h"
#include "framework/Listbox.h"
#include "framework/RuntimeException.h"
#include "framework/ShownText.h"
#include "framework/StaticText.h"
#include "framework/Text.h"
#include "framework/Timer.h"
#include "prefs/MVPreferences.h"
#include "prefs/MVTools.h"
#include "shell/App.h"
#include "shell/Pictures.h"

#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>

namespace {

// Height of the top band: the list starts below it and TopBand ends at its foot.
constexpr int kBandHeight = 60;
constexpr int kSwitchSize = 48;
// Text colour for rows added with kind 1, which the manager uses for message lines starting "
// ...".
const QColor kKind1Text(0x99, 0x00, 0x33);
const QColor kHelpTextColour(0x3F, 0x3F, 0x3F);

const QString kClearMessages = QStringLiteral("Clear Messages");

// The texts keep their carriage-return paragraphs; labels show them as line breaks.
const QString kHelpText = QStringLiteral(
    "\r\r\r\r\r\r\rNo message from PHP web-app received.\r\r"
    "To instrument your PHP web-app for debugging, add something like this:\r\r"
    "require_once( 'includes/ZORorirovi.inc.php');");
const QString kSwitchHelpTag = QStringLiteral(
    "Activity switch\r\rClick to enable or disable the Vetrano.\r\r"
    "Note, that enabling or disabling Vetrano, does not change the state of its PHP "
    "counter-part, the shared instance of ZORorirovi.");
const QString kInfoFieldHelpTag = QStringLiteral("File name\r\rName of last received source file");

QString shownText(QString text) { return text.replace(QLatin1Char('\r'), QLatin1Char('\n')); }

// A mask picture is black where its picture shows and white where it does not.
QImage alphaFromMask(const QImage& mask) {
  // Grayscale gives one byte per pixel, and alpha is 255 minus gray: black 0 becomes fully opaque
  // 255, gray 64 becomes 191, and white becomes transparent.
  QImage gray = mask.convertToFormat(QImage::Format_Grayscale8);
  QImage alpha(gray.size(), QImage::Format_ARGB32);
  for (int y = 0; y < gray.height(); ++y) {
    const uchar* in = gray.constScanLine(y);
    auto* out = reinterpret_cast<QRgb*>(alpha.scanLine(y));
    for (int x = 0; x < gray.width(); ++x)
      out[x] = qRgba(0, 0, 0, 255 - in[x]);
  }
  return alpha;
}

PicturePtr switchPicture(const PicturePtr& face, const PicturePtr& mask) {
  QImage image(kSwitchSize, kSwitchSize, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect target(0, 0, kSwitchSize, kSwitchSize);
    if (face)
      painter.drawImage(target, face->Image());
    if (mask) {
      // DestinationIn scales the face's alpha by the mask's alpha, so the face survives only where
      // the mask is dark. Without a mask the whole square face shows.
      painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
      painter.drawImage(target, alphaFromMask(mask->Image()));
    }
  }
  auto picture = std::make_shared<Picture>(std::move(image));
  picture->Transparent = 1;
  return picture;
}

}  // namespace

MainDebugWindow::MainDebugWindow() {
  // Closing then hides the window instead of deleting it, so the rows and the manager's pointer to
  // it survive.
  setAttribute(Qt::WA_DeleteOnClose, false);
  // Only title and minimize hints are requested, so no close or maximize button is asked for.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowMinimizeButtonHint);
  setWindowTitle(QStringLiteral("Debug Console"));
  setMinimumSize(150, 300);
  setMaximumSize(32000, 32000);
  resize(524, 445);
  setAutoFillBackground(true);

  // Created in stacking order: a later control lies above an earlier one.
  myList = new Listbox(2, this);
  myList->setObjectName(QStringLiteral("MainListBox"));
  myList->setAccessibleName(QStringLiteral("Messages"));
  myList->SetColumnWidths(QStringLiteral("30"));
  myList->SetHasHeading(false);
  myList->setFrameShape(QFrame::NoFrame);
  myList->CellBackgroundPaint = [this](const QModelIndex& index) {
    return MainListBox_CellBackgroundPaint(index);
  };
  myList->CellTextPaint = [this](const QModelIndex& index) { return MainListBox_CellTextPaint(index); };
  myList->MouseDown = [this](const QPoint& pos, bool contextual) {
    return MainListBox_MouseDown(pos, contextual);
  };

  myInfoField = new StaticText(QStringLiteral("Welcome!"), this);
  myInfoField->setObjectName(QStringLiteral("MainInfoField"));
  myInfoField->setWordWrap(true);
  myInfoField->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  myInfoField->setFont(Fonts::Designed(QStringLiteral("Arial"), 12));
  QPalette infoPalette = myInfoField->palette();
  infoPalette.setColor(QPalette::WindowText, Qt::black);
  myInfoField->setPalette(infoPalette);
  myInfoField->setToolTip(shownText(kInfoFieldHelpTag));
  myInfoField->setAccessibleDescription(shownText(kInfoFieldHelpTag));
  // Presses on the info field go through eventFilter to MainInfoField_MouseDown.
  myInfoField->installEventFilter(this);

  myHelpText = new QLabel(shownText(kHelpText), this);
  myHelpText->setObjectName(QStringLiteral("HelpText"));
  myHelpText->setTextFormat(Qt::PlainText);
  myHelpText->setWordWrap(true);
  myHelpText->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  QPalette helpPalette = myHelpText->palette();
  helpPalette.setColor(QPalette::WindowText, kHelpTextColour);
  myHelpText->setPalette(helpPalette);
  // The hint lies over the list and the band; clicks go through to what is below.
  myHelpText->setAttribute(Qt::WA_TransparentForMouseEvents);

  myCMM = new QMenu(this);
  myCMM->setObjectName(QStringLiteral("MainCMM"));
  connect(myCMM, &QMenu::triggered, this, [this](QAction* action) {
    const QString itemText = action->text();
    Application::Guarded([this, &itemText] { MainCMM_Action(itemText); });
  });

  mySwitch = new Canvas(this);
  mySwitch->setObjectName(QStringLiteral("toogleListenButton"));
  mySwitch->setFixedSize(kSwitchSize, kSwitchSize);
  mySwitch->setCursor(Qt::PointingHandCursor);
  mySwitch->setToolTip(shownText(kSwitchHelpTag));
  mySwitch->setAccessibleName(QStringLiteral("Activity switch"));
  mySwitch->setAccessibleDescription(shownText(kSwitchHelpTag));
  mySwitch->MouseDown = [this](const QPoint&) { return toogleListenButton_MouseDown(); };
  // Reached with Tab and pressed with Space, or the debugger could not be switched on without a
  // mouse; a click still leaves the focus where it was.
  mySwitch->setFocusPolicy(Qt::TabFocus);

  mySettingsButton = new QPushButton(QStringLiteral("Settings"), this);
  mySettingsButton->setObjectName(QStringLiteral("BevelButton1"));
  connect(mySettingsButton, &QPushButton::clicked, this,
          [this] { Application::Guarded([this] { BevelButton1_Action(); }); });

  myTimer = new Timer(this);
  // The manager finds the poll timer by this object name, so the two names must stay equal.
  myTimer->setObjectName(QStringLiteral("Timer1"));
  myTimer->SetPeriod(1000);
  // Starts off; ToggleServer in passive mode switches it to repeating, and then each tick asks the
  // manager to poll.
  myTimer->SetMode(Timer::ModeOff);
  connect(myTimer, &Timer::Action, this, [this] { Timer1_Action(); });

  layoutControls();
}

class MainDebugWindow* MainDebugWindow() { return ImplicitInstance<class MainDebugWindow>(); }

// With the default 524x445 size, top 0 and a button hint no wider than 84: the list sits at y 60
// with height 385, the button's left edge is at 430, the info line runs from x 63 with width 357,
// and the hint is 484x388 at (20,37).
void MainDebugWindow::layoutControls() {
  SetMenuBar(App()->MenuBar());
  const int top = contentsRect().top();
  const int w = width();
  const int h = height();
  // qMax keeps sizes at zero when the window is shorter than the band.
  myList->setGeometry(0, top + kBandHeight, w, qMax(0, h - top - kBandHeight));
  mySwitch->move(5, top + 5);
  const QSize button = mySettingsButton->sizeHint().expandedTo(QSize(84, 0));
  const int buttonLeft = w - button.width() - 10;
  mySettingsButton->setGeometry(buttonLeft, top + (kBandHeight - button.height()) / 2, button.width(),
                                button.height());
  const int infoLeft = 5 + kSwitchSize + 10;
  myInfoField->setGeometry(infoLeft, top + 5, qMax(0, buttonLeft - 10 - infoLeft), kBandHeight - 10);
  myHelpText->setGeometry(20, top + 37, qMax(0, w - 40), qMax(0, h - 37 - 20));
}

MVPHPDebugManager& MainDebugWindow::manager() const {
  if (!myManager)
    throw NilObjectException(QStringLiteral("the Debug Console has no debug manager"));
  return *myManager;
}

QColor MainDebugWindow::MainListBox_CellBackgroundPaint(const QModelIndex& index) const {
  return ListStripes::BackgroundOf(index.row());
}

bool MainDebugWindow::MainListBox_MouseDown(const QPoint& pos, bool contextual) {
  if (!contextual)
    return false;
  // popup, not exec: the menu reports its choice through triggered, nothing waits here.
  myCMM->popup(myList->viewport()->mapToGlobal(pos));
  return true;
}

// Reads the kind stored by insertRow through SetCellTag, for the text column only.
QColor MainDebugWindow::MainListBox_CellTextPaint(const QModelIndex& index) const {
  if (index.column() == 1 && index.data(ListboxModel::CellTagRole).toInt() == 1)
    return kKind1Text;
  return Qt::black;
}

bool MainDebugWindow::MainInfoField_MouseDown() {
  // Opens the source browser only once the line has text. Returning false lets the label still
  // receive the press.
  if (!myInfoField->text().isEmpty())
    MVDebugSourceBrowser()->Show();
  return false;
}

void MainDebugWindow::MainCMM_Action(const QString& itemText) {
  if (itemText == kClearMessages)
    myList->DeleteAllRows();
}

bool MainDebugWindow::toogleListenButton_MouseDown() {
  // The picture flips before the manager acts. When listening fails, the manager calls ResetSwitch
  // to put the off picture back. The port preference, "8881" by default, is parsed to 8881 first.
  mySwitch->SetBackdrop(mySwitch->Backdrop() == myOnButton ? myOffButton : myOnButton);
  const QString port = App()->PreferenceStore().GetProperty(kPrefActiveListenPort).StringValue();
  manager().SetPport(Text::IntegerOf(Text::Val(port)));
  manager().ToggleServer();
  return false;
}

void MainDebugWindow::BevelButton1_Action() { MVDebugServerSetup()->Show(); }

void MainDebugWindow::Timer1_Action() { manager().PollWebApp(); }

bool MainDebugWindow::FilePrint() {
  ConsolePrintJob(*myList).Run();
  return false;
}

void MainDebugWindow::Open() {
  MVTools::SetWindowPositionBasedOnPostfix(this, kWindowPostfixMainDebug);
  MVTools::SetWindowSizeBasedOnPostfix(this, kWindowPostfixMainDebug);
  myCMM->addAction(kClearMessages);
  // Toggling compares pictures by pointer, so these two are built once here and then reused.
  myOnButton = switchPicture(onButton(), maskButton());
  myOffButton = switchPicture(offButton(), maskButton());
  mySwitch->SetBackdrop(myOffButton);
}

void MainDebugWindow::Moved() { MVTools::SaveWindowPositionBasedOnPostfix(this, kWindowPostfixMainDebug); }

void MainDebugWindow::Resized() { MVTools::SaveWindowSizeBasedOnPostfix(this, kWindowPostfixMainDebug); }

void MainDebugWindow::resizeEvent(QResizeEvent* event) {
  // Layout first, so the controls match the new size before the base class handles the event.
  layoutControls();
  Window::resizeEvent(event);
}

bool MainDebugWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == myInfoField && event->type() == QEvent::MouseButtonPress)
    return MainInfoField_MouseDown();
  return Window::eventFilter(watched, event);
}

void MainDebugWindow::ShowString(int kind, const QString& text) { insertRow(kind, nullptr, 0, text); }

void MainDebugWindow::ShowString(int kind, const PicturePtr& picture, const QString& text) {
  insertRow(kind, picture, 0, text);
}

void MainDebugWindow::ShowString(int kind, const PicturePtr& picture, qsizetype leadingBlanks,
                                 const QString& text) {
  insertRow(kind, picture, leadingBlanks, text);
}

void MainDebugWindow::insertRow(int kind, const PicturePtr& picture, qsizetype leadingBlanks, const QString& text) {
  myHelpText->hide();
  // Row 0 puts the newest row on top, and the first row hides the help hint for good. showTrace
  // passes 2*(calls left) as leading blanks, e.g. 6, 4 and 2 for three calls.
  myList->InsertRow(0, QString());
  // A blank row never carries an icon; the leading blanks cannot make it less blank.
  if (picture && !QStringView(text).trimmed().isEmpty())
    myList->SetRowPicture(0, picture);
  myList->SetCell(0, 1, leadingBlanks, text);
  myList->SetCellTag(0, 1, kind);
}

void MainDebugWindow::ShowMessage(const QString& text) {
  // The line wraps what it is given, which may hold an address or a URL from the preferences
  // file: it lays out no more than a label can quickly.
  myInfoField->setText(ShownText::ForLabel(text));
}

void MainDebugWindow::ResetSwitch() { mySwitch->SetBackdrop(myOffButton); }

void MainDebugWindow::PlaceClear(Window* w) const {
  // Places only another window that is hidden and has not been moved yet, and only while the
  // console is visible.
  if (w && w != this && w->isHidden() && !w->testAttribute(Qt::WA_Moved) && isVisible())
    w->PlaceClearOf(this, TopBand());
}

QRect MainDebugWindow::TopBand() const {
  const QRect frame = frameGeometry();
  // The frame includes the title bar; the band foot is in screen coordinates. With a client top of
  // 100 and a contents top of 0, the foot is 160, and the rectangle ends at 159 because QRect
  // bottoms are inclusive.
  const int bandFoot = geometry().top() + contentsRect().top() + kBandHeight;
  return QRect(frame.topLeft(), QPoint(frame.right(), bandFoot - 1));
}
