// The splash and About window: its look, and the four ways it closes.
#include "TestSupport.h"

#include "framework/Timer.h"
#include "shell/SplashScreen.h"
#include "support/MakerSite.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>

using TestSupport::recorded;

namespace {

QLabel* label(Window* window, const char* name) { return window->Control<QLabel>(QLatin1String(name)); }

// Shows the splash afresh, as About does once the last one has closed.
QPointer<class SplashScreen> freshSplash() {
  QPointer<class SplashScreen> splash = SplashScreen();
  if (splash->isVisible())
    splash->Close();
  splash = SplashScreen();
  return splash;
}

}  // namespace

class SplashTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init() { recorded().clear(); }

  void look() {
    QPointer<class SplashScreen> splash = freshSplash();
    QVERIFY(splash->isVisible());
    QCOMPARE(splash->size(), QSize(548, 238));
    QCOMPARE(splash->minimumSize(), splash->maximumSize());
    QCOMPARE(splash->palette().color(QPalette::Window), QColor(225, 21, 0));
    QVERIFY(splash->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(splash->geometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());

    QCOMPARE(label(splash, "StaticText1")->text(), QStringLiteral("Vetrano"));
    QCOMPARE(label(splash, "StaticText1")->palette().color(QPalette::WindowText), QColor(Qt::white));
    QCOMPARE(label(splash, "StaticText1")->font().pixelSize(), 28);
    // The version as the label's Open filled it, right of the product name.
    QCOMPARE(label(splash, "StaticText4")->text(), App()->GetAppVersion());
    QVERIFY(label(splash, "StaticText4")->x() > label(splash, "StaticText1")->geometry().right());
    QCOMPARE(label(splash, "StaticText2")->text(), MakerSite::ProductPage());
    QCOMPARE(label(splash, "StaticText2")->palette().color(QPalette::WindowText), QColor(206, 206, 206));
    QCOMPARE(splash->Control<QPushButton>(QStringLiteral("BevelButton1"))->text(), QStringLiteral("Done"));
    auto* timer = splash->Control<Timer>(QStringLiteral("Timer1"));
    QCOMPARE(timer->Mode(), Timer::ModeSingle);
    QCOMPARE(timer->Period(), 2000);
  }

  // Untouched, it closes itself two seconds after it opened, and not before.
  void closesAfterTwoSeconds() {
    QElapsedTimer clock;
    clock.start();
    QPointer<class SplashScreen> splash = freshSplash();
    QTRY_VERIFY_WITH_TIMEOUT(splash.isNull(), 30000);
    // A coarse timer may fire up to 5 % early; a busy machine only makes it later.
    QVERIFY2(clock.elapsed() >= 1800, qPrintable(QString::number(clock.elapsed())));
  }

  void anyKeyCloses_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("letter") << int(Qt::Key_A) << int(Qt::NoModifier);
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("F5 with Shift and Alt") << int(Qt::Key_F5) << int(Qt::ShiftModifier | Qt::AltModifier);
    // Keys that are menu shortcuts elsewhere close the splash too.
    QTest::newRow("Ctrl+C") << int(Qt::Key_C) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+Q") << int(Qt::Key_Q) << int(Qt::ControlModifier);
  }

  void anyKeyCloses() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QPointer<class SplashScreen> splash = freshSplash();
    QVERIFY(QTest::qWaitForWindowActive(splash));
    QTest::keyClick(splash, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(splash.isNull() || splash->IsClosing());
    QVERIFY(!App()->IsQuitting());
  }

  void modifierAloneIsNoKey() {
    QPointer<class SplashScreen> splash = freshSplash();
    QVERIFY(QTest::qWaitForWindowActive(splash));
    QTest::keyClick(splash, Qt::Key_Shift, Qt::ShiftModifier);
    QTest::keyClick(splash, Qt::Key_Control, Qt::ControlModifier);
    QVERIFY(splash && splash->isVisible());
  }

  void doneCloses() {
    QPointer<class SplashScreen> splash = freshSplash();
    QTest::mouseClick(splash->Control(QStringLiteral("BevelButton1")), Qt::LeftButton);
    QVERIFY(splash.isNull() || splash->IsClosing());
  }

  // The page label opens the product page and leaves the window open for its timer.
  void pageLabelOpensThePage() {
    QPointer<class SplashScreen> splash = freshSplash();
    QTest::mouseClick(label(splash, "StaticText2"), Qt::LeftButton);
    QCOMPARE(recorded().urls, QStringList{MakerSite::ProductPage()});
    QVERIFY(splash && splash->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(splash.isNull(), 30000);
  }

  // About while the splash is open brings that window forward and does not restart its two
  // seconds: chosen again and again, more often than every two seconds, it still closes.
  void aboutWhileOpenKeepsTheTimer() {
    QPointer<class SplashScreen> splash = freshSplash();
    int shown = 0;
    QTimer about;
    connect(&about, &QTimer::timeout, this, [&] {
      if (!splash || splash->IsClosing())
        return;
      QCOMPARE(SplashScreen(), splash.data());
      App()->FileAboutVetrano_Action();
      ++shown;
    });
    about.start(300);
    QTRY_VERIFY_WITH_TIMEOUT(splash.isNull(), 30000);
    QVERIFY(shown >= 2);
  }

  // Once it has closed, About makes a new window that fills its label and closes on its own.
  void aboutAfterCloseOpensANewWindow() {
    QPointer<class SplashScreen> first = freshSplash();
    first->Close();
    App()->FileAboutVetrano_Action();
    QPointer<class SplashScreen> second = SplashScreen();
    QVERIFY(second != first);
    QVERIFY(second->isVisible());
    QCOMPARE(label(second, "StaticText4")->text(), App()->GetAppVersion());
    QTRY_VERIFY_WITH_TIMEOUT(second.isNull(), 30000);
  }
};

VETRANO_TEST_MAIN(SplashTest)
#include "tst_splash.moc"
