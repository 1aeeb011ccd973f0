/*
 * Builds the fixed-size splash window by hand: the name label centred vertically, the version
 * label on its baseline, a product-page label, a Done button and a timer. Open fills in the
 * version from App()->GetAppVersion(), makes the timer single-shot, then shows and focuses the
 * window. The timer, the button or any key that is not a bare modifier closes the window. Presses
 * on the page label are caught by the window's event filter and open the product page; the button
 * and the label handlers both run inside Application::Guarded.
 */
#include "shell/SplashScreen.h"

#include "framework/Application.h"
#include "framework/Fonts.h"
#include "framework/Platform.h"
#include "framework/Timer.h"
#include "shell/App.h"
#include "support/MakerSite.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {

const QColor kBackground(225, 21, 0);
const QColor kPageAddress(206, 206, 206);

// Plain-text format shows the text literally; the colour is set through the palette's WindowText
// role.
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, int size, const QColor& colour) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->setFont(Fonts::Designed(QStringLiteral("Arial"), size));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  return label;
}

// Shift, Control and the like only change the next key; they are no key of their own.
bool isModifierOnly(int key) {
  switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
      return true;
    default:
      return false;
  }
}

}  // namespace

SplashScreen::SplashScreen() {
  setWindowTitle(QStringLiteral("Vetrano"));
  // The modal-dialog frame: no title bar, not modal.
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  // Every position below is computed from kWidth and kHeight, so the size has to stay fixed.
  setFixedSize(kWidth, kHeight);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kBackground);
  setPalette(palette);
  // The window itself takes the keys: every key closes it.
  setFocusPolicy(Qt::StrongFocus);

  QLabel* name = makeLabel(this, QStringLiteral("StaticText1"), QStringLiteral("Vetrano"), 28, Qt::white);
  name->adjustSize();
  // Centred vertically: a name 40 px high sits at y = (238 − 40) / 2 = 99.
  name->move(40, (kHeight - name->height()) / 2);

  // A blank until the label opens; the version follows the name on its baseline.
  myVersionLabel = makeLabel(this, QStringLiteral("StaticText4"), QStringLiteral(" "), 12, Qt::white);
  // The name's baseline is its top plus its top margin plus its font ascent; placing the version's
  // top one ascent above that line lines up both baselines. The version's width runs from 12 px
  // right of the name to 40 px before the right edge.
  const int nameBaseline = name->y() + name->fontMetrics().ascent() + name->contentsMargins().top();
  myVersionLabel->setGeometry(name->geometry().right() + 12,
                              nameBaseline - myVersionLabel->fontMetrics().ascent(),
                              kWidth - name->geometry().right() - 12 - 40, myVersionLabel->fontMetrics().height());

  myPageLabel = makeLabel(this, QStringLiteral("StaticText2"), MakerSite::ProductPage(), 11, kPageAddress);
  // 34 px up from the bottom edge of 238 gives y = 204.
  myPageLabel->setGeometry(20, kHeight - 34, 320, 20);
  myPageLabel->setCursor(Qt::PointingHandCursor);
  // Lets presses on the label reach eventFilter.
  myPageLabel->installEventFilter(this);

  auto* done = new QPushButton(QStringLiteral("Done"), this);
  done->setObjectName(QStringLiteral("BevelButton1"));
  // Takes no focus, so the window keeps receiving the keys that close it.
  done->setFocusPolicy(Qt::NoFocus);
  done->setAutoDefault(false);
  done->setGeometry(kWidth - 20 - 80, kHeight - 38, 80, 26);
  connect(done, &QPushButton::clicked, this, [this] { Application::Guarded([this] { BevelButton1_Action(); }); });

  myTimer = new Timer(this);
  myTimer->setObjectName(QStringLiteral("Timer1"));
  // The mode is set only in Open.
  myTimer->SetPeriod(kCloseAfterMs);
  connect(myTimer, &Timer::Action, this, [this] { Timer1_Action(); });

  // Centres the window in the primary screen's available area; without a screen the position is
  // left unchanged.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));
}

class SplashScreen* SplashScreen() { return ImplicitInstance<class SplashScreen>(); }

void SplashScreen::Open() {
  // The version is filled in before Show, so the blank is never on screen.
  StaticText4_Open();
  myTimer->SetMode(Timer::ModeSingle);
  Show();
  // Focus is needed for keys to reach keyPressEvent.
  setFocus();
}

void SplashScreen::StaticText4_Open() { myVersionLabel->setText(App()->GetAppVersion()); }

void SplashScreen::BevelButton1_Action() { Close(); }

bool SplashScreen::StaticText2_MouseDown() {
  Platform::ShowURL(MakerSite::ProductPage());
  // Returning false lets the press continue on to the label.
  return false;
}

void SplashScreen::Timer1_Action() { Close(); }

bool SplashScreen::event(QEvent* event) {
  // Keys that the menus would take as their shortcuts come here too.
  if (event->type() == QEvent::ShortcutOverride && !isModifierOnly(static_cast<QKeyEvent*>(event)->key())) {
    // Accepting the ShortcutOverride makes Qt deliver the key as a key press instead of firing the
    // menu shortcut, so it reaches keyPressEvent.
    event->accept();
    return true;
  }
  return Window::event(event);
}

bool SplashScreen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == myPageLabel && event->type() == QEvent::MouseButtonPress) {
    bool handled = false;
    // handled stays false unless the handler returns.
    Application::Guarded([&] { handled = StaticText2_MouseDown(); });
    return handled;
  }
  return Window::eventFilter(watched, event);
}

void SplashScreen::keyPressEvent(QKeyEvent* event) {
  // A bare modifier does not close the window; the key pressed together with it will.
  if (isModifierOnly(event->key())) {
    Window::keyPressEvent(event);
    return;
  }
  Close();
}
