/*
 * Lays out a small browser window by hand: arrow and Load buttons, an address field, a one-column
 * list of loaded addresses, an HTML viewer, and a bottom band with a progress bar and status text,
 * repositioned on every resize. Loads start from the Load button, Return in the field, a list
 * click or the arrows, all through StartLoadingURL. The viewer's signals feed the rest:
 * DocumentBegin records each address in myURLHistory, the list and the field and advances
 * myCurrentHistoryIndex, which UpdateVisuals turns into the enabled state of the two arrows.
 */
#include "core/MVDebugBrowser.h"

#include "core/ListStripes.h"
#include "core/MainDebugWindow.h"
#include "framework/Application.h"
#include "framework/HTMLViewer.h"
#include "framework/Listbox.h"
#include "framework/ShownText.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

const QString kTitle = QStringLiteral("Debug Browser");
const QColor kStatusColour(0x3F, 0x3F, 0x3F);
// Status text longer than this many characters is cut and given a trailing ellipsis.
constexpr int kStatusLength = 70;

constexpr int kMargin = 6;
constexpr int kArrowSize = 22;
constexpr int kLoadWidth = 56;
constexpr int kListHeight = 84;
constexpr int kBottomBand = 22;
constexpr int kProgressWidth = 160;

}  // namespace

MVDebugBrowser::MVDebugBrowser() {
  HideInsteadOfClosing();
  setWindowTitle(kTitle);
  resize(733, 480);

  myBackButton = new QPushButton(QStringLiteral("<"), this);
  myBackButton->setObjectName(QStringLiteral("BackButton"));
  myBackButton->setEnabled(false);
  connect(myBackButton, &QPushButton::clicked, this, [this] { Application::Guarded([this] { BackButton_Action(); }); });

  myForwardButton = new QPushButton(QStringLiteral(">"), this);
  myForwardButton->setObjectName(QStringLiteral("ForwardButton"));
  myForwardButton->setEnabled(false);
  connect(myForwardButton, &QPushButton::clicked, this,
          [this] { Application::Guarded([this] { ForwardButton_Action(); }); });

  myLoadButton = new QPushButton(QStringLiteral("Load"), this);
  myLoadButton->setObjectName(QStringLiteral("BevelButton3"));
  connect(myLoadButton, &QPushButton::clicked, this, [this] { Application::Guarded([this] { StartLoadingURL(); }); });

  myURLField = new QLineEdit(this);
  myURLField->setObjectName(QStringLiteral("URLField"));
  myURLField->installEventFilter(this);

  myList = new Listbox(1, this);
  myList->setObjectName(QStringLiteral("MainListBox"));
  myList->SetHasHeading(false);
  myList->CellBackgroundPaint = [this](const QModelIndex& index) { return MainListBox_CellBackgroundPaint(index); };
  // Ordinary clicks on a real cell go to MainListBox_CellClick; contextual clicks and clicks
  // outside any cell return false at once.
  myList->MouseDown = [this](const QPoint& pos, bool contextual) {
    const QModelIndex index = myList->indexAt(pos);
    if (contextual || !index.isValid())
      return false;
    bool handled = false;
    Application::Guarded([&] { handled = MainListBox_CellClick(index.row(), index.column()); });
    return handled;
  };

  // Made with the window: this is where the web engine starts.
  myViewer = new HTMLViewer(this);
  myViewer->setObjectName(QStringLiteral("HTMLViewer1"));
  connect(myViewer, &HTMLViewer::DocumentBegin, this, [this](const QString& address) {
    Application::Guarded([&] { HTMLViewer1_DocumentBegin(address); });
  });
  connect(myViewer, &HTMLViewer::DocumentProgressChanged, this, [this](const QString& address, int percent) {
    Application::Guarded([&] { HTMLViewer1_DocumentProgressChanged(address, percent); });
  });
  connect(myViewer, &HTMLViewer::DocumentComplete, this, [this](const QString& address) {
    Application::Guarded([&] { HTMLViewer1_DocumentComplete(address); });
  });
  connect(myViewer, &HTMLViewer::SecurityChanged, this,
          [this](bool secure) { Application::Guarded([&] { HTMLViewer1_SecurityChanged(secure); }); });
  connect(myViewer, &HTMLViewer::StatusChanged, this,
          [this](const QString& text) { Application::Guarded([&] { HTMLViewer1_StatusChanged(text); }); });
  connect(myViewer, &HTMLViewer::TitleChanged, this,
          [this](const QString& title) { Application::Guarded([&] { HTMLViewer1_TitleChanged(title); }); });

  myProgressBar = new QProgressBar(this);
  myProgressBar->setObjectName(QStringLiteral("ProgressBar1"));
  myProgressBar->setRange(0, 100);
  myProgressBar->setValue(0);
  myProgressBar->setTextVisible(false);

  mySystemMessage = new QLabel(this);
  mySystemMessage->setObjectName(QStringLiteral("SystemMessage"));
  mySystemMessage->setTextFormat(Qt::PlainText);
  mySystemMessage->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QPalette palette = mySystemMessage->palette();
  palette.setColor(QPalette::WindowText, kStatusColour);
  mySystemMessage->setPalette(palette);

  layoutControls();
}

class MVDebugBrowser* MVDebugBrowser() { return ImplicitInstance<class MVDebugBrowser>(); }

// The buttons and field share one top strip, the list follows at a fixed height, and the viewer
// takes what is left above the bottom band. Example at 733×480: the field starts at x 120 with
// width 607, the list at y 34, the viewer at y 118 with height 340.
void MVDebugBrowser::layoutControls() {
  const int w = width();
  const int h = height();
  int x = kMargin;
  myBackButton->setGeometry(x, kMargin, kArrowSize, kArrowSize);
  x += kArrowSize + 4;
  myForwardButton->setGeometry(x, kMargin, kArrowSize, kArrowSize);
  x += kArrowSize + 4;
  myLoadButton->setGeometry(x, kMargin, kLoadWidth, kArrowSize);
  x += kLoadWidth + kMargin;
  // qMax keeps widths and heights from going negative when the window is smaller than the fixed
  // controls.
  myURLField->setGeometry(x, kMargin, qMax(0, w - x - kMargin), kArrowSize);
  const int listTop = kMargin + kArrowSize + kMargin;
  myList->setGeometry(0, listTop, w, kListHeight);
  const int viewerTop = listTop + kListHeight;
  myViewer->setGeometry(0, viewerTop, w, qMax(0, h - kBottomBand - viewerTop));
  const int bandTop = h - kBottomBand;
  myProgressBar->setGeometry(kMargin, bandTop + 5, kProgressWidth, kBottomBand - 10);
  const int messageLeft = kMargin + kProgressWidth + kMargin;
  mySystemMessage->setGeometry(messageLeft, bandTop, qMax(0, w - messageLeft - kMargin), kBottomBand);
}

void MVDebugBrowser::resizeEvent(QResizeEvent* event) {
  layoutControls();
  Window::resizeEvent(event);
}

bool MVDebugBrowser::eventFilter(QObject* watched, QEvent* event) {
  // URLField_KeyDown: Return loads; the field still receives every key.
  if (watched == myURLField && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return)
    Application::Guarded([this] { StartLoadingURL(); });
  return Window::eventFilter(watched, event);
}

void MVDebugBrowser::setVisible(bool visible) {
  if (visible)
    MainDebugWindow()->PlaceClear(this);
  Window::setVisible(visible);
}

// -1 means no current entry; each DocumentBegin adds one, so the first begin after opening makes
// it 0.
void MVDebugBrowser::Open() { myCurrentHistoryIndex = -1; }

void MVDebugBrowser::StartLoadingURL() {
  if (myURLField->text().left(4) != QLatin1String("http"))
    myURLField->setText(QStringLiteral("http://") + myURLField->text());
  myViewer->LoadURL(myURLField->text());
  UpdateVisuals();
}

void MVDebugBrowser::UpdateVisuals() {
  myBackButton->setEnabled(myCurrentHistoryIndex > 0);
  // For an empty history size() - 1 is -1, so an index of -1 leaves the forward button disabled.
  myForwardButton->setEnabled(myCurrentHistoryIndex < myURLHistory.size() - 1);
}

void MVDebugBrowser::BackButton_Action() {
  if (myCurrentHistoryIndex <= 0)
    return;
  --myCurrentHistoryIndex;
  UpdateVisuals();
  // The field takes the stored address because StartLoadingURL loads whatever the field holds.
  myURLField->setText(myURLHistory.at(myCurrentHistoryIndex));
  StartLoadingURL();
}

void MVDebugBrowser::ForwardButton_Action() {
  if (myCurrentHistoryIndex >= myURLHistory.size() - 1)
    return;
  ++myCurrentHistoryIndex;
  UpdateVisuals();
  myURLField->setText(myURLHistory.at(myCurrentHistoryIndex));
  StartLoadingURL();
}

bool MVDebugBrowser::MainListBox_CellClick(int row, int column) {
  Q_UNUSED(column);
  // The click is never reported as handled, whatever the row.
  if (row >= 0) {
    myURLField->setText(myList->Cell(row, 0));
    StartLoadingURL();
  }
  return false;
}

QColor MVDebugBrowser::MainListBox_CellBackgroundPaint(const QModelIndex& index) const {
  return ListStripes::BackgroundOf(index.row());
}

void MVDebugBrowser::HTMLViewer1_DocumentBegin(const QString& address) {
  myURLHistory.append(address);
  // Row 0 keeps the newest address on top, while myURLHistory keeps the oldest first.
  myList->InsertRow(0, address);
  ++myCurrentHistoryIndex;
  myURLField->setText(address);
  UpdateVisuals();
}

void MVDebugBrowser::HTMLViewer1_DocumentProgressChanged(const QString& address, int percent) {
  Q_UNUSED(address);
  myProgressBar->setVisible(true);
  // A maximum of 0 shows a bar that only says "busy".
  myProgressBar->setMaximum(percent == -1 ? 0 : 100);
  myProgressBar->setValue(percent);
}

void MVDebugBrowser::HTMLViewer1_DocumentComplete(const QString& address) {
  Q_UNUSED(address);
  // The bar stays hidden until the next progress signal shows it again.
  myProgressBar->setVisible(false);
}

void MVDebugBrowser::HTMLViewer1_SecurityChanged(bool secure) {
  // A page that is not secure clears the status text.
  mySystemMessage->setText(secure ? QStringLiteral("Secure page.") : QString());
}

void MVDebugBrowser::HTMLViewer1_StatusChanged(const QString& text) {
  // Example: an 80-character status shows its first 70 characters plus "...", 73 in all.
  mySystemMessage->setText(text.size() > kStatusLength ? text.left(kStatusLength) + QStringLiteral("...") : text);
}

void MVDebugBrowser::HTMLViewer1_TitleChanged(const QString& title) {
  setWindowTitle(ShownText::ForTitle(kTitle + QStringLiteral(" : ") + title));
}
