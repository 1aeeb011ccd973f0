#include "PreferencesFile.h"
#include "TestSupport.h"

#include "core/DataInspectorWindow.h"
#include "core/MVDebugBrowser.h"
#include "core/MVDebugSourceBrowser.h"
#include "core/MainDebugWindow.h"
#include "framework/RuntimeException.h"
#include "prefs/MVPreferences.h"
#include "prefs/MVTools.h"
#include "prefs/XMLDictionary.h"
#include "support/SendFeedback.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QEventLoop>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <csignal>
#include <memory>

namespace {

// A window that keeps its geometry the way the application's windows do.
class KeptWindow : public Window {
 public:
  explicit KeptWindow(const QString& postfix, QSize minimum = QSize(0, 0)) : myPostfix(postfix) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMinimumSize(minimum);
    resize(400, 300);
    move(33, 44);
  }

 protected:
  void Open() override {
    MVTools::SetWindowPositionBasedOnPostfix(this, myPostfix);
    MVTools::SetWindowSizeBasedOnPostfix(this, myPostfix);
  }
  void Moved() override { MVTools::SaveWindowPositionBasedOnPostfix(this, myPostfix); }
  void Resized() override { MVTools::SaveWindowSizeBasedOnPostfix(this, myPostfix); }

 private:
  QString myPostfix;
};

QString uniquePostfix() {
  static int serial = 0;
  return QStringLiteral("geometryTest%1").arg(++serial);
}

MVPreferences* store() { return App()->thePreferences.get(); }

// In the child: the console is dragged with writes held back for an hour, then the child waits,
// where the scenario says, for the signal that the test sends once it has said "ready".
void signalScenario(const QString& where) {
  MVTools::SetGeometryWriteInterval(3600 * 1000);
  class MainDebugWindow* console = MainDebugWindow();
  for (int step = 1; step <= 10; ++step)
    console->move(600 + step, 100);
  QCoreApplication::processEvents();
  TestSupport::say(QStringLiteral("config ") + TestSupport::configFolder());
  if (where == QLatin1String("event loop")) {
    TestSupport::say(QStringLiteral("ready"));
  } else if (where == QLatin1String("file that cannot be written")) {
    QFile::remove(PreferencesFile::path());
    QFile::link(TestSupport::configFolder() + QStringLiteral("/gone/prefs.plist"), PreferencesFile::path());
    TestSupport::say(QStringLiteral("ready"));
  } else if (where == QLatin1String("nested event loop")) {
    QTimer::singleShot(0, [] {
      QEventLoop loop;
      QTimer::singleShot(0, [] { TestSupport::say(QStringLiteral("ready")); });
      loop.exec();
      TestSupport::say(QStringLiteral("nested loop left"));
    });
  } else if (where == QLatin1String("modal form")) {
    Window::ModalHook() = nullptr;
    QTimer::singleShot(0, [] {
      QTimer::singleShot(0, [] {
        TestSupport::say(QApplication::activeModalWidget() ? QStringLiteral("ready") : QStringLiteral("no modal form"));
      });
      SendFeedback()->ShowModal();
      TestSupport::say(QStringLiteral("form closed"));
    });
  }
}

// In the child: the console is dragged (or resized) with writes held back for an hour, then the
// application ends. What the file holds once the loop has ended is told on the transcript.
void geometryScenarios(const QString& name) {
  if (name.startsWith(QLatin1String("signal/"))) {
    signalScenario(name.section(u'/', 1));
    return;
  }
  MVTools::SetGeometryWriteInterval(3600 * 1000);
  class MainDebugWindow* console = MainDebugWindow();
  const bool crash = name == QLatin1String("resize then crash");
  for (int step = 1; step <= 10; ++step) {
    if (crash)
      console->resize(400 + step, 420);
    else
      console->move(300 + step, 200);
  }
  QCoreApplication::processEvents();
  // Connected after the geometry writer's own end-of-loop flush, so it reads what that wrote.
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] {
    const auto position = PreferencesFile::value(kPrefWindowPositionPrefix + kWindowPostfixMainDebug);
    const auto size = PreferencesFile::value(kPrefWindowSizePrefix + kWindowPostfixMainDebug);
    TestSupport::say(QStringLiteral("position ") + position.value_or(QStringLiteral("none")));
    TestSupport::say(QStringLiteral("size ") + size.value_or(QStringLiteral("none")));
  });
  if (crash)
    Application::Guarded([] { throw NilObjectException(QStringLiteral("after a drag")); });
  else
    App()->Quit();
}

}  // namespace

class TestGeometry : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    App()->Init();
    QVERIFY(!QGuiApplication::screens().isEmpty());
  }

  void cleanup() {
    MVTools::FlushPendingGeometry();
    TestSupport::recorded().clear();
  }

  // On a first launch nothing is saved: the windows open at their design sizes, the console where
  // its layout puts it and the Data Inspector, once shown, where it leaves the console's menu bar
  // and switch in sight. Showing them writes nothing.
  void firstLaunch() {
    class MainDebugWindow* console = MainDebugWindow();
    class DataInspectorWindow* inspector = DataInspectorWindow();
    QCOMPARE(console->size(), QSize(524, 445));
    QCOMPARE(inspector->size(), QSize(586, 360));
    QVERIFY(console->isVisible());
    // Without a window manager both would open at the screen's corner, one over the other.
    QCOMPARE(console->pos(), QPoint(0, 0));
    inspector->Show();
    QVERIFY(QTest::qWaitForWindowExposed(inspector));
    const QRect band = console->TopBand();
    QVERIFY(band.contains(console->Control<QWidget>(QStringLiteral("toogleListenButton"))->geometry().translated(
        console->geometry().topLeft())));
    QVERIFY2(!inspector->frameGeometry().intersects(band),
             qPrintable(QStringLiteral("the inspector at %1,%2 covers the band down to %3")
                            .arg(inspector->x())
                            .arg(inspector->y())
                            .arg(band.bottom())));
    QVERIFY(console->screen()->availableGeometry().contains(inspector->frameGeometry()));
    QCOMPARE(inspector->size(), QSize(586, 360));
    MVTools::FlushPendingGeometry();
    for (const QString& postfix : {kWindowPostfixMainDebug, kWindowPostfixDataInspector}) {
      QCOMPARE(PreferencesFile::value(kPrefWindowPositionPrefix + postfix), std::nullopt);
      QCOMPARE(PreferencesFile::value(kPrefWindowSizePrefix + postfix), std::nullopt);
    }
    // Hidden and shown again, it is where it was.
    const QPoint placed = inspector->pos();
    inspector->Hide();
    inspector->Show();
    QCOMPARE(inspector->pos(), placed);
    inspector->Hide();
  }

  // The debugger's other windows, first shown from the Window menu with no place of their own:
  // none of them covers the console's menu bar and switch, all stay on the screen.
  void debuggerWindowsFirstShownClearOfTheBand_data() {
    QTest::addColumn<std::function<Window*()>>("window");
    QTest::newRow("Data Inspector") << std::function<Window*()>([] { return DataInspectorWindow(); });
    QTest::newRow("Source View") << std::function<Window*()>([] { return MVDebugSourceBrowser(); });
    QTest::newRow("Debug Browser") << std::function<Window*()>([] { return MVDebugBrowser(); });
  }

  void debuggerWindowsFirstShownClearOfTheBand() {
    QFETCH(std::function<Window*()>, window);
    class MainDebugWindow* console = MainDebugWindow();
    QCOMPARE(console->pos(), QPoint(0, 0));
    Window* shown = window();
    shown->Show();
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    const QRect band = console->TopBand();
    QVERIFY2(!shown->frameGeometry().intersects(band),
             qPrintable(QStringLiteral("at %1,%2 it covers the band down to %3")
                            .arg(shown->x())
                            .arg(shown->y())
                            .arg(band.bottom())));
    QVERIFY(console->screen()->availableGeometry().contains(shown->frameGeometry()));
    shown->Hide();
  }

  // Where a window is first shown beside another: here a Data Inspector's frame of 586 x 360
  // (minimum 300 x 150) beside a console whose top 80 pixels must stay in sight.
  void placement_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("beside");
    QTest::addColumn<int>("bandFoot");  // the last row of the console kept in sight
    QTest::addColumn<QRect>("placed");
    const QSize frame(586, 360);
    const QRect console(0, 0, 524, 445);
    QTest::newRow("right of it") << QRect(0, 0, 1280, 800) << console << 79 << QRect(QPoint(534, 0), frame);
    QTest::newRow("right of it, under a panel")
        << QRect(0, 30, 1280, 770) << console.translated(0, 30) << 109 << QRect(QPoint(534, 30), frame);
    QTest::newRow("right of it, raised to stay on the screen")
        << QRect(0, 0, 1280, 800) << console.translated(0, 600) << 679 << QRect(QPoint(534, 440), frame);
    QTest::newRow("left of it, at the screen's right edge")
        << QRect(0, 0, 1280, 800) << console.translated(700, 100) << 179 << QRect(QPoint(104, 100), frame);
    QTest::newRow("800x600: below the band") << QRect(0, 0, 800, 600) << console << 79 << QRect(QPoint(0, 90), frame);
    QTest::newRow("800x600, console off the right edge: below the band, on the screen")
        << QRect(0, 0, 800, 600) << console.translated(400, 50) << 129 << QRect(QPoint(214, 140), frame);
    QTest::newRow("800x600, console off the left edge")
        << QRect(0, 0, 800, 600) << console.translated(-300, 20) << 99 << QRect(QPoint(0, 110), frame);
    QTest::newRow("640x480: shortened to fit below the band")
        << QRect(0, 0, 640, 480) << QRect(0, 0, 524, 475) << 129 << QRect(0, 140, 586, 340);
    QTest::newRow("narrower than the window: cut to the screen")
        << QRect(0, 0, 500, 420) << QRect(0, 0, 500, 420) << 79 << QRect(0, 90, 500, 330);
    QTest::newRow("too short to leave the band in sight: on the screen all the same")
        << QRect(0, 0, 640, 250) << QRect(0, 0, 524, 250) << 109 << QRect(0, 0, 586, 250);
    QTest::newRow("a second screen to the right")
        << QRect(1280, 0, 1024, 768) << console.translated(1300, 20) << 99 << QRect(QPoint(1300, 110), frame);
    QTest::newRow("a screen left of the main one")
        << QRect(-1280, 0, 1280, 800) << console.translated(-1280, 0) << 79 << QRect(QPoint(-746, 0), frame);
  }

  void placement() {
    QFETCH(QRect, available);
    QFETCH(QRect, beside);
    QFETCH(int, bandFoot);
    QFETCH(QRect, placed);
    const QRect band(beside.topLeft(), QPoint(beside.right(), bandFoot));
    const QRect result = Window::Placement(QSize(586, 360), QSize(300, 150), beside, band, available);
    QCOMPARE(result, placed);
    QVERIFY(available.contains(result));
    const bool roomBelowTheBand = available.bottom() - bandFoot >= 150;
    QCOMPARE(!result.intersects(band), roomBelowTheBand || result.left() > beside.right());
  }

  void restoreSize_data() {
    QTest::addColumn<QString>("saved");  // a null text: no key at all
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QSize>("size");
    const QSize none(0, 0);
    const QSize layout(400, 300);
    QTest::newRow("saved") << "640,480" << QSize(150, 300) << QSize(640, 480);
    QTest::newRow("none saved, minimums") << QString() << QSize(150, 300) << layout;
    QTest::newRow("none saved, no minimums") << QString() << none << layout;
    QTest::newRow("below the minimum") << "10,10" << QSize(300, 150) << QSize(300, 150);
    QTest::newRow("0,0, minimum width 0") << "0,0" << QSize(0, 200) << layout;
    QTest::newRow("0,0, minimums") << "0,0" << QSize(150, 300) << layout;
    QTest::newRow("not found text as a value, minimums") << MVPreferences::kNotFound << QSize(150, 300) << layout;
    QTest::newRow("0,1, minimums") << "0,1" << QSize(150, 300) << QSize(150, 300);
    QTest::newRow("negative width") << "-5,480" << QSize(100, 100) << QSize(100, 480);
    QTest::newRow("letters, minimums") << "wide,tall" << QSize(150, 300) << layout;
    QTest::newRow("letters, no minimums") << "wide,tall" << none << layout;
    QTest::newRow("one field") << "640" << QSize(100, 120) << QSize(640, 120);
    QTest::newRow("one field, no minimums") << "640" << none << layout;
    QTest::newRow("extra fields") << "640,480,7,8" << none << QSize(640, 480);
    QTest::newRow("fractions truncated") << "640.9,480.2" << none << QSize(640, 480);
    QTest::newRow("blanks before numbers") << " 640, 480" << none << QSize(640, 480);
    QTest::newRow("numbers before letters") << "640px,480px" << none << QSize(640, 480);
    QTest::newRow("empty text") << "" << QSize(150, 300) << layout;
  }

  void restoreSize() {
    QFETCH(QString, saved);
    QFETCH(QSize, minimum);
    QFETCH(QSize, size);
    const QString postfix = uniquePostfix();
    if (!saved.isNull())
      store()->SetProperty(kPrefWindowSizePrefix + postfix, saved);
    KeptWindow window(postfix, minimum);
    window.RaiseOpen();
    QCOMPARE(window.size(), size);
  }

  void restorePosition_data() {
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QPoint>("place");
    const QPoint layout(33, 44);
    QTest::newRow("saved") << "120,64" << QPoint(120, 64);
    QTest::newRow("none saved") << QString() << layout;
    QTest::newRow("left 0") << "0,64" << layout;
    QTest::newRow("top 0") << "120,0" << layout;
    QTest::newRow("left of the main screen, partly on it") << "-300,80" << QPoint(-300, 80);
    QTest::newRow("letters") << "left,top" << layout;
    QTest::newRow("one field") << "120" << layout;
    QTest::newRow("extra fields") << "120,64,9" << QPoint(120, 64);
    QTest::newRow("fractions truncated") << "120.6,64.9" << QPoint(120, 64);
    QTest::newRow("not found text as a value") << MVPreferences::kNotFound << layout;
    QTest::newRow("on a screen no longer attached") << "5000,4000" << layout;
    QTest::newRow("wholly left of every screen") << "-3000,80" << layout;
  }

  void restorePosition() {
    QFETCH(QString, saved);
    QFETCH(QPoint, place);
    const QString postfix = uniquePostfix();
    if (!saved.isNull())
      store()->SetProperty(kPrefWindowPositionPrefix + postfix, saved);
    KeptWindow window(postfix);
    window.RaiseOpen();
    QCOMPARE(window.pos(), place);
  }

  // A size saved larger than the screen (a hand edit, a screen since replaced by a smaller one)
  // is cut to the screen's room: a window of 32000 x 32000 pixels costs gigabytes of backing
  // store. The dimension that fits is kept.
  void aSizeBeyondTheScreenIsCutToIt_data() {
    QTest::addColumn<QString>("saved");
    QTest::addColumn<bool>("keepsWidth");
    QTest::addColumn<bool>("keepsHeight");
    QTest::newRow("both") << "32000,32000" << false << false;
    QTest::newRow("width") << "32000,210" << false << true;
    QTest::newRow("height") << "320,32000" << true << false;
    QTest::newRow("beyond 32 bits") << "99999999999,99999999999" << false << false;
  }

  void aSizeBeyondTheScreenIsCutToIt() {
    QFETCH(QString, saved);
    QFETCH(bool, keepsWidth);
    QFETCH(bool, keepsHeight);
    store()->SetProperty(kPrefWindowSizePrefix + kWindowPostfixDataInspector, saved);
    store()->SetProperty(kPrefWindowPositionPrefix + kWindowPostfixDataInspector, QStringLiteral("10,10"));
    delete DataInspectorWindow();
    class DataInspectorWindow* inspector = DataInspectorWindow();
    inspector->Show();
    QVERIFY(QTest::qWaitForWindowExposed(inspector));
    const QSize room = inspector->screen()->availableGeometry().size();
    QVERIFY2(inspector->width() <= room.width() && inspector->height() <= room.height(),
             qPrintable(QStringLiteral("%1x%2 on a screen of %3x%4")
                            .arg(inspector->width())
                            .arg(inspector->height())
                            .arg(room.width())
                            .arg(room.height())));
    QCOMPARE(inspector->width() == 320, keepsWidth);
    QCOMPARE(inspector->height() == 210, keepsHeight);
    inspector->Hide();
  }

  // Without a saved size a window keeps its layout's size, but not beyond the screen either.
  void aLayoutSizeBeyondTheScreenIsCutToIt() {
    KeptWindow window(uniquePostfix(), QSize(150, 150));
    window.resize(9000, 7000);
    window.RaiseOpen();
    const QSize room = window.screen()->availableGeometry().size();
    QCOMPARE(window.size(), QSize(9000, 7000).boundedTo(room));
  }

  void windowThatCannotBeResizedKeepsItsSize() {
    const QString postfix = uniquePostfix();
    store()->SetProperty(kPrefWindowSizePrefix + postfix, QStringLiteral("640,480"));
    KeptWindow window(postfix);
    window.setFixedSize(200, 100);
    window.RaiseOpen();
    QCOMPARE(window.size(), QSize(200, 100));
  }

  void nothingWithoutAWindowOrAStore() {
    const QByteArray before = PreferencesFile::bytes();
    MVTools::SetWindowPositionBasedOnPostfix(nullptr, kWindowPostfixMainDebug);
    MVTools::SetWindowSizeBasedOnPostfix(nullptr, kWindowPostfixMainDebug);
    MVTools::SaveWindowPositionBasedOnPostfix(nullptr, kWindowPostfixMainDebug);
    MVTools::SaveWindowSizeBasedOnPostfix(nullptr, kWindowPostfixMainDebug);

    const QString postfix = uniquePostfix();
    store()->SetProperty(kPrefWindowPositionPrefix + postfix, QStringLiteral("120,64"));
    store()->SetProperty(kPrefWindowSizePrefix + postfix, QStringLiteral("640,480"));
    const QByteArray saved = PreferencesFile::bytes();
    std::unique_ptr<MVPreferences> kept;
    kept.swap(App()->thePreferences);
    {
      KeptWindow window(postfix, QSize(150, 300));
      window.RaiseOpen();
      window.show();
      window.move(200, 150);
      window.resize(500, 400);
      QCoreApplication::processEvents();
      QCOMPARE(window.pos(), QPoint(200, 150));
      QCOMPARE(window.size(), QSize(500, 400));
    }
    kept.swap(App()->thePreferences);
    QVERIFY(before != saved);
    QCOMPARE(PreferencesFile::bytes(), saved);
  }

  // What a move or resize stores, under the keys the next start reads: the Debug Console's
  // without a separator, the Data Inspector's ending in a carriage return.
  void movingAndResizingWriteTheKeysAtOnce() {
    class MainDebugWindow* console = MainDebugWindow();
    console->move(140, 90);
    QTRY_COMPARE(console->pos(), QPoint(140, 90));
    QCOMPARE(PreferencesFile::value(QStringLiteral("WindowPositionPrefix_vetrMainDebug")), QStringLiteral("140,90"));

    class DataInspectorWindow* inspector = DataInspectorWindow();
    inspector->Show();
    QVERIFY(QTest::qWaitForWindowExposed(inspector));
    inspector->move(260, 170);
    inspector->resize(520, 330);
    QTRY_COMPARE(inspector->size(), QSize(520, 330));
    QTRY_COMPARE(PreferencesFile::value(QStringLiteral("WindowSizePrefix_vetrDataInspectorWindow\r")),
                 QStringLiteral("520,330"));
    QCOMPARE(PreferencesFile::value(QStringLiteral("WindowPositionPrefix_vetrDataInspectorWindow\r")),
             QStringLiteral("260,170"));
    QCOMPARE(PreferencesFile::value(QStringLiteral("WindowPositionPrefix_vetrDataInspectorWindow")), std::nullopt);
    QCOMPARE(PreferencesFile::value(QStringLiteral("WindowSizePrefix_vetrDataInspectorWindow")), std::nullopt);
    inspector->Hide();
  }

  // A file written by an earlier run, its keys byte for byte: the Data Inspector comes back
  // where it was, before it is first shown.
  void aNewInspectorOpensWhereTheLastOneWas() {
    store()->SetProperty(kPrefWindowPositionPrefix + kWindowPostfixDataInspector, QStringLiteral("210,160"));
    store()->SetProperty(kPrefWindowSizePrefix + kWindowPostfixDataInspector, QStringLiteral("610,340"));
    // A key without the carriage return belongs to no window.
    store()->SetProperty(QStringLiteral("WindowSizePrefix_vetrDataInspectorWindow"), QStringLiteral("900,700"));
    delete DataInspectorWindow();
    class DataInspectorWindow* inspector = DataInspectorWindow();
    QCOMPARE(inspector->pos(), QPoint(210, 160));
    QCOMPARE(inspector->size(), QSize(610, 340));
    inspector->Show();
    QVERIFY(QTest::qWaitForWindowExposed(inspector));
    QCOMPARE(inspector->pos(), QPoint(210, 160));
    QCOMPARE(inspector->size(), QSize(610, 340));
    inspector->Hide();
  }

  void aSavedPlaceIsTheFirstPlaceShown() {
    const QString postfix = uniquePostfix();
    {
      KeptWindow window(postfix, QSize(150, 150));
      window.RaiseOpen();
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      window.move(180, 130);
      window.resize(450, 350);
      QTRY_COMPARE(window.size(), QSize(450, 350));
    }
    MVTools::FlushPendingGeometry();
    KeptWindow reopened(postfix, QSize(150, 150));
    reopened.RaiseOpen();
    QCOMPARE(reopened.pos(), QPoint(180, 130));
    reopened.show();
    QVERIFY(QTest::qWaitForWindowExposed(&reopened));
    QCOMPARE(reopened.pos(), QPoint(180, 130));
    QCOMPARE(reopened.size(), QSize(450, 350));
  }

  // A drag: the first event of a key is written at once, those that follow within the interval
  // are held and only the last of them written.
  void aDragWritesItsLastPlace() {
    const QString postfix = uniquePostfix();
    const QString key = kPrefWindowPositionPrefix + postfix;
    KeptWindow window(postfix);
    window.RaiseOpen();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    MVTools::FlushPendingGeometry();
    const QPoint start = window.pos();

    window.move(start + QPoint(1, 1));
    QTRY_COMPARE(window.pos(), start + QPoint(1, 1));
    const QString first = QStringLiteral("%1,%2").arg(start.x() + 1).arg(start.y() + 1);
    QCOMPARE(PreferencesFile::value(key), first);

    // However slow the machine, the rest of the drag falls within the interval.
    MVTools::SetGeometryWriteInterval(3600 * 1000);
    for (int step = 2; step <= 40; ++step) {
      window.move(start + QPoint(step, step));
      QCoreApplication::processEvents();
    }
    QCOMPARE(window.pos(), start + QPoint(40, 40));
    QCOMPARE(PreferencesFile::value(key), first);
    QCOMPARE(MVTools::PendingGeometryCount(), 1);
    MVTools::FlushPendingGeometry();
    QCOMPARE(PreferencesFile::value(key), QStringLiteral("%1,%2").arg(start.x() + 40).arg(start.y() + 40));
    QCOMPARE(MVTools::PendingGeometryCount(), 0);

    // Once the interval is up, the timer writes what is held. The interval counts from the
    // flush's own write, which a loaded disk may make slow: long enough that the move below
    // still falls within it.
    MVTools::SetGeometryWriteInterval(1000);
    window.move(start + QPoint(41, 41));
    QCoreApplication::processEvents();
    QCOMPARE(MVTools::PendingGeometryCount(), 1);
    QTRY_COMPARE(PreferencesFile::value(key), QStringLiteral("%1,%2").arg(start.x() + 41).arg(start.y() + 41));
    MVTools::SetGeometryWriteInterval(MVTools::kGeometryWriteInterval);
  }

  // Last two: the application's event loop ends, once by Quit and once down the crash path, right
  // after a drag whose last place is still held back. It is in the file all the same. An
  // application ends once, so each runs in a child process of its own.
  void endingRightAfterADragKeepsTheLastPlace_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stored");
    QTest::newRow("quit") << "drag then quit" << 0 << "position 310,200";
    QTest::newRow("crash path") << "resize then crash" << 255 << "size 410,420";  // Quit(-1) as a process status
  }

  void endingRightAfterADragKeepsTheLastPlace() {
    QFETCH(QString, scenario);
    QFETCH(int, exitCode);
    QFETCH(QString, stored);
    const TestSupport::ChildRun run = TestSupport::runScenario(scenario);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.transcript.contains(stored), qPrintable(run.transcript.join(QLatin1Char('|'))));
  }

  // Told to end by a signal right after a drag, in whatever loop it waits: the last place is
  // written and the process ends by that signal at once, with no form and no dialog.
  void aSignalWritesWhatIsHeldBackAndEnds_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QString>("stored");  // empty: no file can be read
    QTest::newRow("SIGTERM") << "event loop" << SIGTERM << "610,100";
    QTest::newRow("SIGINT") << "event loop" << SIGINT << "610,100";
    QTest::newRow("SIGHUP") << "event loop" << SIGHUP << "610,100";
    QTest::newRow("SIGTERM in a nested event loop") << "nested event loop" << SIGTERM << "610,100";
    QTest::newRow("SIGTERM while a form is modal") << "modal form" << SIGTERM << "610,100";
    // The store's message box would hold the end up: it goes to standard error instead.
    QTest::newRow("SIGTERM, the file cannot be written") << "file that cannot be written" << SIGTERM << "";
  }

  void aSignalWritesWhatIsHeldBackAndEnds() {
    QFETCH(QString, where);
    QFETCH(int, signalNumber);
    QFETCH(QString, stored);
    const TestSupport::SignalledRun run =
        TestSupport::runScenarioWithSignals(QStringLiteral("signal/") + where, {signalNumber});
    QVERIFY2(!run.transcript.isEmpty() && run.transcript.first().startsWith(QStringLiteral("config ")),
             qPrintable(run.transcript.join(u'|')));
    const QString config = run.transcript.first().mid(7);
    const auto removeConfig = qScopeGuard([config] { QDir(config).removeRecursively(); });
    QVERIFY(run.ended);
    QCOMPARE(run.endingSignal, signalNumber);
    // Nothing after "ready": no close path, no form, no message box, no loop left.
    QCOMPARE(run.transcript.last(), QStringLiteral("ready"));

    auto inFile = std::make_shared<Dictionary>();
    const bool read = XMLDictionary::LoadXML(inFile, FolderItem(config + u'/' + MVPreferences::kFileName));
    QCOMPARE(read, !stored.isEmpty());
    if (read)
      QCOMPARE(inFile->Value(kPrefWindowPositionPrefix + kWindowPostfixMainDebug).StringValue(), stored);
    else
      QVERIFY(run.standardError.contains("Sorry, 'Save Preferences' error"));
  }
};

VETRANO_SCENARIO_TEST_MAIN(TestGeometry, geometryScenarios)
#include "tst_geometry.moc"
