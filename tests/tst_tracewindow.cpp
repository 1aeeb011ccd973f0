/*
 * Tests the error report window reached through the TraceWindow() accessor. The accessor reuses
 * one window until it is closed for good, and building a window logs a heading line. ShowError
 * fills the Reason and Explanation fields with text bounded by ShownText::ForLabel, copies the
 * MVTracer trace into the trace field, and writes log lines that recorded() captures. Request
 * Support records one mailto address whose body repeats the three fields. Closing the window does
 * not end the application, but Quit and Escape do, which is why the Escape test runs last.
 */
#include "TestSupport.h"
#include "WindowTesting.h"

#include "framework/Platform.h"
#include "framework/ShownText.h"
#include "shell/MVTracer.h"
#include "shell/TraceWindow.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QUrlQuery>

namespace {

// Calling TraceWindow() here builds a window if none is open, and building one logs the heading
// line.
QString text(const char* control) { return WindowTesting::textOf(TraceWindow()->Control(QLatin1String(control))); }

// Recorded log lines begin with "1 ". This builds the expected lines in that same form from their
// bare messages.
QStringList logged(const QStringList& lines) {
  QStringList result;
  for (const QString& line : lines)
    result << QStringLiteral("1 ") + line;
  return result;
}

// Closes the window and lets it go, so that the next accessor call builds a new one.
void closeTraceWindow() { QVERIFY(WindowTesting::closeForGood(TraceWindow())); }

}  // namespace

class TestTraceWindow : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init() { TestSupport::recorded().clear(); }

  void messageOnFreshStart() {
    TraceWindow()->ShowError(QStringLiteral("Failed to init the system (PR)"));
    // The first report on a new window logs the heading, then the bare message, then the Reason,
    // Explanation and Trace lines. An explanation or trace that was not given shows as an empty
    // value after its label.
    QCOMPARE(TestSupport::recorded().logLines,
             logged({"Ostrel crashed", "Ostrel crashed : Failed to init the system (PR)",
                     "Ostrel crashed : Reason Failed to init the system (PR)", "Ostrel crashed : Explanation ",
                     "Ostrel crashed : Trace "}));
    QCOMPARE(text("ReasonField"), QStringLiteral("Failed to init the system (PR)"));
    QCOMPARE(text("ExplanationField"), QString());
    QCOMPARE(text("TraceField"), QString());
    QVERIFY(TraceWindow()->isVisible());
  }

  void furtherReportsReuseTheWindow() {
    TraceWindow()->ShowError(QStringLiteral("first"), QStringLiteral("Location P/C"));
    TraceWindow()->ShowError(QStringLiteral("The application failed to request new memory from your system."),
                             QStringLiteral("Location XD/EX"));
    // Both reports reach the window the previous test left open. Neither one logs the heading or
    // the bare message, only its three field lines, in call order.
    QCOMPARE(TestSupport::recorded().logLines,
             logged({"Ostrel crashed : Reason first", "Ostrel crashed : Explanation Location P/C",
                     "Ostrel crashed : Trace ",
                     "Ostrel crashed : Reason The application failed to request new memory from your system.",
                     "Ostrel crashed : Explanation Location XD/EX", "Ostrel crashed : Trace "}));
    QCOMPARE(text("ReasonField"), QStringLiteral("The application failed to request new memory from your system."));
    QCOMPARE(text("ExplanationField"), QStringLiteral("Location XD/EX"));
  }

  void closingBuildsANewWindowNextTime() {
    closeTraceWindow();
    QVERIFY(!App()->IsQuitting());
    // Closing the window for good logs nothing and does not start a quit.
    QVERIFY(TestSupport::recorded().logLines.isEmpty());

    TraceWindow();
    // The bare accessor call builds a new window, which logs just the heading and shows "-" in
    // both fields until a report arrives.
    QCOMPARE(TestSupport::recorded().logLines, logged({"Ostrel crashed"}));
    QCOMPARE(text("ReasonField"), QStringLiteral("-"));
    QCOMPARE(text("ExplanationField"), QStringLiteral("-"));
  }

  void controlsByName() {
    // The window is built anew, so the placeholders, sizes and flags checked below are those of a
    // window no report has touched.
    closeTraceWindow();
    class TraceWindow* window = TraceWindow();
    QCOMPARE(window->windowTitle(), QStringLiteral("Major Problem"));
    QCOMPARE(window->minimumSize(), QSize(608, 305));
    QVERIFY(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    QCOMPARE(text("StaticText1"), QStringLiteral("Reason"));
    QCOMPARE(text("StaticText5"), QStringLiteral("Explanation"));
    QCOMPARE(text("StaticText2"), QStringLiteral("Technical Details"));
    QCOMPARE(text("ReasonField"), QStringLiteral("-"));
    QCOMPARE(text("ExplanationField"), QStringLiteral("-"));
    QCOMPARE(text("TraceField"), QString());
    QCOMPARE(text("PushButton1"), QStringLiteral("Quit"));
    QCOMPARE(text("PrepareButton"), QStringLiteral("Request Support"));
    for (const char* label : {"StaticText1", "StaticText5", "StaticText2"})
      QVERIFY(window->Control<QLabel>(QLatin1String(label))->alignment() & Qt::AlignRight);
    QVERIFY(window->Control<QFrame>(QStringLiteral("Separator1")));
    auto* trace = window->Control<QPlainTextEdit>(QStringLiteral("TraceField"));
    QVERIFY(trace->isReadOnly());
    QCOMPARE(trace->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(window->Control<QPushButton>(QStringLiteral("PrepareButton"))->isDefault());

    window->Show();
    // The geometry checks need a shown, exposed window so that the layout has run.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QRect quit = window->Control(QStringLiteral("PushButton1"))->geometry();
    const QRect prepare = window->Control(QStringLiteral("PrepareButton"))->geometry();
    QVERIFY(quit.right() < prepare.left());
    QVERIFY(prepare.right() > window->width() * 3 / 4);
    QVERIFY(quit.top() > trace->geometry().bottom());
    // Quit stays left of Request Support, Request Support reaches into the right quarter, the
    // buttons sit below the trace field, and the trace field keeps at least 451 by 148 pixels.
    QVERIFY(trace->width() >= 451 && trace->height() >= 148);
  }

  void largeReports_data() {
    QTest::addColumn<QString>("report");
    // 1 << 20 gives 1048576 'x' characters with no line break.
    QTest::newRow("a megabyte on one line") << QString(1 << 20, u'x');
    QString lines;
    // Builds 20000 lines such as "#00042 {main}", with each number zero-padded to five digits.
    for (int i = 0; i < 20000; ++i)
      lines += QStringLiteral("#%1 {main}\n").arg(i, 5, 10, QLatin1Char('0'));
    QTest::newRow("many short lines") << lines;
  }

  // An exception's message may be large: the fields show a bounded part of it, which the log
  // lines and the support mail then read back, and the window stays within a screen.
  void largeReports() {
    QFETCH(QString, report);
    // The same large text goes in as both reason and explanation, so both fields and both log
    // lines are checked against one bounded form.
    TraceWindow()->ShowError(report, report);
    QVERIFY(QTest::qWaitForWindowExposed(TraceWindow()));
    const QString shown = ShownText::ForLabel(report);
    QCOMPARE(text("ReasonField"), shown);
    QCOMPARE(text("ExplanationField"), shown);
    const QStringList lines = TestSupport::recorded().logLines;
    // The last three log lines are Reason, Explanation and Trace. mid(size - 3, 2) takes the first
    // two and checks that they carry the bounded text, not the full report.
    QCOMPARE(lines.mid(lines.size() - 3, 2), logged({"Ostrel crashed : Reason " + shown, "Ostrel crashed : Explanation " + shown}));
    const QRect inside = TraceWindow()->rect();
    for (const char* button : {"PushButton1", "PrepareButton"})
      QVERIFY2(inside.contains(TraceWindow()->Control(QLatin1String(button))->geometry()), button);
    QVERIFY2(TraceWindow()->height() < 1000, qPrintable(QString::number(TraceWindow()->height())));
  }

  void trace() {
    // myTrace() is assigned through, so it returns the stored trace itself. GetTrace writes a
    // slash before each entry, so {3, 14, -1} becomes "/3/14/-1".
    MVTracer::myTrace() = {3, 14, -1};
    QCOMPARE(MVTracer::GetTrace(), QStringLiteral("/3/14/-1"));
    TraceWindow()->ShowError(QStringLiteral("r"), QStringLiteral("e"));
    QCOMPARE(text("TraceField"), QStringLiteral("/3/14/-1"));
    QCOMPARE(TestSupport::recorded().logLines.last(), QStringLiteral("1 Ostrel crashed : Trace /3/14/-1"));
    // The trace is cleared so that later tests see an empty Trace field again.
    MVTracer::myTrace().clear();
    QCOMPARE(MVTracer::GetTrace(), QString());
  }

  void supportMail_data() {
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("explanation");
    QTest::newRow("message only") << "Failed to init the system (PR)" << QString();
    QTest::newRow("location code") << "The application failed to request new memory from your system."
                                   << "Location XD/LX1";
    QTest::newRow("texts that look like address syntax")
        << QStringLiteral("a&body=x#frag?q=%20+ 100% \u00E9") << "line\r\nbreak <b>x</b>";
  }

  void supportMail() {
    QFETCH(QString, reason);
    QFETCH(QString, explanation);
    TraceWindow()->ShowError(reason, explanation);
    // The log is cleared after ShowError, so urls holds only the address the click records.
    TestSupport::recorded().clear();
    QTest::mouseClick(TraceWindow()->Control(QStringLiteral("PrepareButton")), Qt::LeftButton);
    QCOMPARE(TestSupport::recorded().urls.size(), 1);

    // Strict parsing rejects bad percent-encoding, so an unescaped character in the address would
    // make it invalid.
    const QUrl url(TestSupport::recorded().urls.first(), QUrl::StrictMode);
    QVERIFY(url.isValid());
    QCOMPARE(url.scheme(), QStringLiteral("mailto"));
    QCOMPARE(url.path(), QStringLiteral("support@morvane.example"));
    const QUrlQuery query(url);
    QCOMPARE(query.queryItems().size(), 2);
    QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("Bug Email"));
    const QString eol = Platform::EndOfLine();
    QCOMPARE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
             " " + eol + "Reason : " + reason + eol + "Explanation : " + explanation + eol + "Trace : " + eol);
  }

  void supportMailExactText() {
    TraceWindow()->ShowError(QStringLiteral("Failed to init the system (PR)"));
    TestSupport::recorded().clear();
    QTest::mouseClick(TraceWindow()->Control(QStringLiteral("PrepareButton")), Qt::LeftButton);
    // The exact encoded form: blanks become %20, the colon %3A, the parentheses %28 and %29, and
    // each line end %0A.
    QCOMPARE(TestSupport::recorded().urls,
             QStringList{"mailto:support@morvane.example?subject=Bug%20Email&body=%20%0A"
                         "Reason%20%3A%20Failed%20to%20init%20the%20system%20%28PR%29%0A"
                         "Explanation%20%3A%20%0ATrace%20%3A%20%0A"});
  }

  void returnRequestsSupport() {
    TraceWindow()->ShowError(QStringLiteral("r"), QStringLiteral("e"));
    QVERIFY(QTest::qWaitForWindowActive(TraceWindow()));
    // Return records exactly one address whether focus is on Quit, in the read-only trace field or
    // on Request Support, and it never quits.
    for (const char* focus : {"PushButton1", "TraceField", "PrepareButton"}) {
      TestSupport::recorded().clear();
      TraceWindow()->Control(QLatin1String(focus))->setFocus();
      QTest::keyClick(TraceWindow()->Control(QLatin1String(focus)), Qt::Key_Return);
      QCOMPARE(TestSupport::recorded().urls.size(), 1);
    }
    QVERIFY(!App()->IsQuitting());
  }

  // Only Quit ends the application: closing the window when no other window is visible leaves
  // the event loop running.
  void closingTheOnlyVisibleWindowKeepsTheApplication() {
    TraceWindow()->ShowError(QStringLiteral("r"), QStringLiteral("e"));
    QVERIFY(QTest::qWaitForWindowExposed(TraceWindow()));
    int visible = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
      visible += widget->isVisible() ? 1 : 0;
    // The trace window must be the only visible top-level widget, so that closing it emits
    // lastWindowClosed.
    QCOMPARE(visible, 1);

    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    // Whatever the close sets off (a posted quit) runs before the test's own exit code is set.
    auto exitAfterPendingEvents = [] {
      // Two nested zero timers put exit(7) behind anything the close posted. Any earlier exit
      // would make exec return some other code.
      QTimer::singleShot(0, [] { QTimer::singleShot(0, [] { QCoreApplication::exit(7); }); });
    };
    QTimer::singleShot(0, this, [exitAfterPendingEvents] {
      QVERIFY(TraceWindow()->Close());
      exitAfterPendingEvents();
    });
    // A guard: if nothing ends the loop, exit(99) after 20 seconds makes the comparison fail
    // instead of hanging.
    QTimer::singleShot(20000, this, [] { QCoreApplication::exit(99); });
    // exec runs the application's event loop here, and the timers above are what end it.
    QCOMPARE(QCoreApplication::exec(), 7);
    QCOMPARE(lastClosed.count(), 1);
    QVERIFY(!App()->IsQuitting());
  }

  // Last: Escape is the Quit button, which ends the application's event loop with exit code 0.
  void escapeQuitsWithExitCodeZero() {
    TraceWindow()->ShowError(QStringLiteral("r"), QStringLiteral("e"));
    // runUntilQuit runs the lambda and returns the exit code of the event loop it ran.
    const int exitCode = WindowTesting::runUntilQuit(this, [] {
      QWidget* field = TraceWindow()->Control(QStringLiteral("TraceField"));
      field->setFocus();
      QTest::keyClick(field, Qt::Key_Escape);
    });
    QCOMPARE(exitCode, 0);
    QVERIFY(App()->IsQuitting());
  }
};

VETRANO_TEST_MAIN(TestTraceWindow)
#include "tst_tracewindow.moc"
