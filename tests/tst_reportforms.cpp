/*
 * Tests the feedback and bug report forms by posting them to a local loopback server and checking
 * the layout, the exact request bytes, the decoded fields and the message box shown for each
 * outcome. The helpers in the anonymous namespace decode the url-encoded body the server received,
 * look up controls by name and press Send, so each test reads as fill, send, compare. cleanup()
 * runs after every test and closes both forms for good, then restores the site base, the
 * production post limits and the message box hook, so each test starts from fresh forms.
 * initTestCase installs a modal hook that only records windows; modalAtClose swaps it and puts it
 * back. quitWhilePosting must stay last because it leaves the application quitting.
 */
#include "TestSupport.h"

#include "LoopbackServer.h"
#include "SavedVersionRecord.h"
#include "WindowTesting.h"
#include "framework/ChasingArrows.h"
#include "framework/Platform.h"
#include "support/MVToolsSystemData.h"
#include "support/MakerSite.h"
#include "support/SendBugReport.h"
#include "support/SendFeedback.h"

#include <QCheckBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>

using TestSupport::recorded;

namespace {

using Pairs = QList<QPair<QString, QString>>;

// Compared exactly against what send() returns, so a second message box in the same post would
// make the text differ and fail the test.
const QString kThanks = QStringLiteral("Thanks for your feedback!\n\nYour message will shortly be processed. We listen and we act!");
// Expected for every failed outcome alike: error status, missing status line, refused or closed
// connection and both time-outs.
const QString kNotSent = QStringLiteral("Message not sent.\n\nYou might wish to enable your internet connection.");
// A minimal HTTP/1.0 success reply with a short body; only the status line decides the outcome, as
// the 204 and oversized-body rows show.
const QByteArray kOk = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\nthanks";

// application/x-www-form-urlencoded as any web server reads it.
Pairs decodeForm(const QByteArray& body) {
  // Splits on every '&', then each pair at its first '=', so a '=' inside a value stays in the
  // value. Order and duplicates are kept, and valueOf takes the first match.
  Pairs pairs;
  // The part is taken by value, so replacing '+' with a blank leaves the split list untouched. The
  // replacement runs before percent-decoding, so a literal plus must arrive as %2B to survive.
  auto decode = [](QByteArray part) { return QUrl::fromPercentEncoding(part.replace('+', ' ')); };
  for (const QByteArray& pair : body.split('&')) {
    const qsizetype equals = pair.indexOf('=');
    pairs.append({decode(pair.left(equals)), decode(pair.mid(equals + 1))});
  }
  return pairs;
}

// Everything after the first blank line. Without one, indexOf gives -1 and mid(3) returns the
// request from its fourth byte onward.
QByteArray bodyOf(const QByteArray& request) { return request.mid(request.indexOf("\r\n\r\n") + 4); }

QStringList namesOf(const Pairs& pairs) {
  QStringList names;
  for (const auto& pair : pairs)
    names << pair.first;
  return names;
}

// Returns the text "(absent)" rather than an empty string, so a missing field can never pass a
// comparison against an expected empty value, as in untouchedFeedback.
QString valueOf(const Pairs& pairs, const QString& name) {
  for (const auto& pair : pairs)
    if (pair.first == name)
      return pair.second;
  return QStringLiteral("(absent)");
}

// The raw name=value text of one field in a body.
QByteArray wirePair(const QByteArray& body, const QByteArray& wireName) {
  for (const QByteArray& pair : body.split('&'))
    if (pair.startsWith(wireName + '='))
      return pair;
  return {};
}

// Warns but still returns null; the callers dereference it, so a renamed control stops the test
// right after the warning names it.
template <class T>
T* control(Window* form, const char* name) {
  T* found = form->Control<T>(QLatin1String(name));
  if (!found)
    qWarning("no control %s", name);
  return found;
}

// Tries a one-line field first, then a text area; a control of any other class, or no control at
// all, is left alone without a warning.
void setText(Window* form, const char* name, const QString& text) {
  if (auto* field = form->Control<QLineEdit>(QLatin1String(name)))
    field->setText(text);
  else if (auto* area = form->Control<QPlainTextEdit>(QLatin1String(name)))
    area->setPlainText(text);
}

QString textOf(Window* form, const char* name) { return WindowTesting::textOf(form->Control(QLatin1String(name))); }

// Presses "Send" and returns once the post has ended and its message box was recorded.
QString send(ReportForm* form) {
  recorded().clear();
  control<QPushButton>(form, "PushButton1")->click();
  return recorded().messageBoxes.join(QStringLiteral(" | "));
}

// Any name other than "feedback" yields the bug report form.
ReportForm* formNamed(const QString& which) {
  if (which == QLatin1String("feedback"))
    return SendFeedback();
  return SendBugReport();
}

// The state of the send controls, as the message box finds them.
struct SendState {
  bool sendEnabled = false;
  bool closeEnabled = false;
  bool busyShown = true;
};

// The two forms name their close button differently, CloseButton1 in feedback and CloseButton2 in
// the bug report, so the name is picked by which one exists. The busy flag uses isHidden, so it
// reflects the arrows' own state even while the window itself is hidden.
SendState sendState(ReportForm* form) {
  return {control<QPushButton>(form, "PushButton1")->isEnabled(),
          control<QPushButton>(form, form->Control<QPushButton>(QStringLiteral("CloseButton1")) ? "CloseButton1" : "CloseButton2")
              ->isEnabled(),
          !control<ChasingArrows>(form, "ChasingArrows1")->isHidden()};
}

}  // namespace

// Holds the modal windows seen by the hook as guarded pointers, so an entry turns null rather than
// dangling once its window is deleted.
class TestReportForms : public QObject {
  Q_OBJECT

  QList<QPointer<Window>> myModalWindows;

 private Q_SLOTS:
  void initTestCase() {
    // The hook only records the window, so ShowModal returns at once with the form still shown,
    // and bugReport can check it afterwards.
    Window::ModalHook() = [this](Window* window) { myModalWindows << window; };
  }

  void cleanup() {
    // Both forms are closed whichever one the test used; the test fails here if either refuses to
    // close.
    for (ReportForm* form : {static_cast<ReportForm*>(SendFeedback()), static_cast<ReportForm*>(SendBugReport())})
      QVERIFY(WindowTesting::closeForGood(form));
    MakerSite::SetBase(QString());
    // Restores the time limits that the time-out tests shorten.
    ReportForm::Limits() = ReportForm::PostLimits();
    // The outcome and endless-reply tests replace this hook with lambdas that capture their locals
    // by reference; restoring it keeps later tests from calling into those dead locals.
    Platform::hooks().msgBox = [](const QString& text) { recorded().messageBoxes << text; };
    myModalWindows.clear();
  }

  // Each row is name|class|caption|size, and the rows are in the order of window->children(),
  // which the comparison at the end checks as a whole.
  void controls_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QStringList>("table");
    // name, class, caption or initial text, width x height where the design gives it.
    QTest::newRow("feedback") << "feedback"
                              << QStringList{
                                     "StaticText1|QLabel|Name|",
                                     "NameField|QLineEdit||395x22",
                                     "StaticText2|QLabel|Email adress|",
                                     "EmailField|QLineEdit||395x22",
                                     "StaticText3|QLabel|Company|",
                                     "CompanyField|QLineEdit||395x22",
                                     "Separator1|QFrame||",
                                     "MessageField|QPlainTextEdit||507x161",
                                     "PushButton1|QPushButton|Send|",
                                     "ChasingArrows1|ChasingArrows||16x16",
                                     "CloseButton1|QPushButton|Close|",
                                     "StaticText4|QLabel|Your data will never be forwarded to third parties.|",
                                     "CheckBox1|QCheckBox|Keep me informed|",
                                 };
    QTest::newRow("bug report") << "bug"
                                << QStringList{
                                       "NameField|QLineEdit||170x22",
                                       "CompanyField|QLineEdit||197x22",
                                       "EmailField|QLineEdit||",
                                       "IncludeSystemProfileCheckBox|QCheckBox|Include system profile|",
                                       "MessageField|QPlainTextEdit|Add descriptive information here.|507x92",
                                       "PushButton1|QPushButton|Send|",
                                       "StaticText1|QLabel|Name and Company|",
                                       "StaticText2|QLabel|Email adress|",
                                       "Separator1|QFrame||",
                                       "ChasingArrows1|ChasingArrows||16x16",
                                       "CloseButton2|QPushButton|Close|",
                                       "StaticText4|QLabel|Error Message|",
                                       "StaticText5|QLabel|Error Code|",
                                       "Separator2|QFrame||",
                                       "ErrorMessage|QLineEdit||",
                                       "ErrorCode|QLineEdit||",
                                       "StaticText6|QLabel|Describe the problem, you encountered.\n"
                                       "To negotiate details, your email address is welcome.|",
                                       "Separator3|QFrame||",
                                       "StaticText7|QLabel|System Profile|",
                                   };
  }

  void controls() {
    QFETCH(QString, form);
    QFETCH(QStringList, table);
    ReportForm* window = formNamed(form);
    window->Show();
    QCOMPARE(window->windowTitle(), form == "feedback" ? QStringLiteral("Send Report") : QStringLiteral("Bug Reporter"));
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    QCOMPARE(window->minimumSize(), QSize(547, 377));
    QCOMPARE(window->maximumSize(), QSize(547, 377));
    QCOMPARE(window->windowType(), Qt::Dialog);

    QStringList got;
    // Only named widgets are listed, so unnamed children the widgets create for themselves do not
    // enter the comparison.
    for (QObject* child : window->children()) {
      auto* widget = qobject_cast<QWidget*>(child);
      if (!widget || widget->objectName().isEmpty())
        continue;
      got << QStringLiteral("%1|%2|%3|").arg(widget->objectName(), QLatin1String(widget->metaObject()->className()),
                                              WindowTesting::textOf(widget, QString()));
    }
    QStringList expected;
    for (const QString& row : table) {
      // Keeps the first three sections plus the trailing '|' to match the format built for got;
      // the size is checked separately and only for rows that give one.
      expected << row.section('|', 0, 2) + '|';
      const QString size = row.section('|', 3);
      if (!size.isEmpty()) {
        const QWidget* widget = window->Control(row.section('|', 0, 0));
        QCOMPARE(QStringLiteral("%1x%2").arg(widget->width()).arg(widget->height()), size);
      }
    }
    QCOMPARE(got, expected);

    // Initial states, and the bottom row: "Close", then "Send" rightmost.
    auto* sendButton = control<QPushButton>(window, "PushButton1");
    auto* closeButton = window->Control<QPushButton>(form == "feedback" ? "CloseButton1" : "CloseButton2");
    QVERIFY(sendButton->isDefault());
    QVERIFY(sendButton->isEnabled() && closeButton->isEnabled());
    QVERIFY(control<ChasingArrows>(window, "ChasingArrows1")->isHidden());
    QCOMPARE(sendButton->y(), closeButton->y());
    // Close must end left of Send on the same row; with geometry().right() being the last pixel,
    // touching edges fail this check.
    QVERIFY(closeButton->geometry().right() < sendButton->x());
    QVERIFY(sendButton->y() > control<QPlainTextEdit>(window, "MessageField")->geometry().bottom());
    for (auto* box : window->findChildren<QCheckBox*>())
      QVERIFY(!box->isChecked());
    if (form == "feedback") {
      const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
      // Centred on the primary screen's available area, allowing two pixels in total for rounding.
      QVERIFY((window->geometry().center() - screenCentre).manhattanLength() <= 2);
    } else {
      // The error fields are read-only because code fills them, as bugReport does on the crash
      // path, while the name field stays editable.
      QVERIFY(control<QLineEdit>(window, "ErrorCode")->isReadOnly());
      QVERIFY(control<QLineEdit>(window, "ErrorMessage")->isReadOnly());
      QVERIFY(!control<QLineEdit>(window, "NameField")->isReadOnly());
      QCOMPARE(control<QCheckBox>(window, "IncludeSystemProfileCheckBox")->toolTip(),
               QStringLiteral("This will include technical information, but no privacy related details."));
    }
  }

  void feedbackOnTheWire() {
    // The version fields 2, 0 and 3 are expected to reach the wire as App-Version "2.03".
    SavedVersionRecord saved;
    saved.app->MajorVersion = 2;
    saved.app->MinorVersion = 0;
    saved.app->StageCode = 3;
    LoopbackServer server(LoopbackServer::Answer, kOk);
    MakerSite::SetBase(server.base());

    ReportForm* form = SendFeedback();
    form->Show();
    // Covers every class of character that form encoding treats differently: '%', '&', '=', '+',
    // blanks, punctuation, CR LF, a tab, accented letters and quotes.
    const QString message = QStringLiteral("100% sure: a&b=c, x+y -z_ (1) *~`^$#!{}[]/\\\r\nnext line\tand \u00E9t\u00E9 \"quoted\" 'single' <tag>|?;@");
    setText(form, "NameField", QStringLiteral("Zo\u00EB \u00C4mter"));
    setText(form, "EmailField", QStringLiteral("a+b@ex-ample.org"));
    setText(form, "CompanyField", QStringLiteral("R&D = 100%"));
    setText(form, "MessageField", message);
    control<QCheckBox>(form, "CheckBox1")->setChecked(true);

    // One second is taken off, and at the date check its milliseconds are dropped too, because
    // Client-Date has whole seconds. For example, 12:00:04.750 becomes 12:00:03.750, then
    // 12:00:03.000.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    QCOMPARE(send(form), kThanks);
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    QCOMPARE(server.connections, 1);

    const QByteArray body = bodyOf(server.received);
    // Everything before the body is compared byte for byte: an HTTP/1.0 POST, the Host with the
    // server's port, and a Content-length equal to the size of the body actually received.
    QCOMPARE(server.received.left(server.received.size() - body.size()),
             "POST /emu.php HTTP/1.0\r\n"
             "Accept: */*\r\n"
             "Accept-Language: en\r\n"
             "Host: 127.0.0.1:" + QByteArray::number(server.port()) + "\r\n"
             "Content-type: application/x-www-form-urlencoded\r\n"
             "Content-length: " + QByteArray::number(body.size()) + "\r\n"
             "\r\n");

    // The escapes as they go out, blanks as "+", other characters and UTF-8 bytes as they are.
    QCOMPARE(wirePair(body, "Feedback%2DType"), QByteArray("Feedback%2DType=%2A%2A%2A+In+app+feedback+%2A%2A%2A"));
    // The application name is sent with a trailing blank, which appears as '+'.
    QCOMPARE(wirePair(body, "App%2DName"), QByteArray("App%2DName=vetrano+"));
    QCOMPARE(wirePair(body, "Client%2DName"), QByteArray("Client%2DName=Zo\xC3\xAB+\xC3\x84mter"));
    QCOMPARE(wirePair(body, "Client%2DEmail"), QByteArray("Client%2DEmail=a%2Bb@ex%2Dample.org"));
    QCOMPARE(wirePair(body, "Client%2DCompany"), QByteArray("Client%2DCompany=R%26D+%3D+100%25"));
    QCOMPARE(wirePair(body, "Client%2DMessage"),
             QByteArray("Client%2DMessage=100%25+sure:+a%26b%3Dc%2C+x%2By+%2Dz%5F+%281%29+%2A%7E%60%5E%24%23%21%7B%7D%5B%5D%2F%5C"
                        "%0Anext+line\tand+\xC3\xA9t\xC3\xA9+\"quoted\"+'single'+<tag>|?;@"));
    // The blank inside this field's name is encoded as '+' as well.
    QVERIFY(wirePair(body, "App%2DLong+Version").startsWith("App%2DLong+Version="));

    const Pairs pairs = decodeForm(body);
    // The field order is fixed; feedback sends exactly these eleven names.
    QCOMPARE(namesOf(pairs), (QStringList{"Feedback-Type", "App-Name", "App-Version", "App-Long Version",
                                          "App-Short Version", "Client-Email", "Client-Name", "Client-Company",
                                          "Client-Date", "Client-System", "Client-Message"}));
    QCOMPARE(valueOf(pairs, "App-Version"), QStringLiteral("2.03"));
    QCOMPARE(valueOf(pairs, "App-Long Version"), saved.app->LongVersion);
    QCOMPARE(valueOf(pairs, "App-Short Version"), saved.app->ShortVersion);
    QCOMPARE(valueOf(pairs, "Client-Name"), QStringLiteral("Zo\u00EB \u00C4mter"));
    QCOMPARE(valueOf(pairs, "Client-Email"), QStringLiteral("a+b@ex-ample.org"));
    QCOMPARE(valueOf(pairs, "Client-Company"), QStringLiteral("R&D = 100%"));
    QCOMPARE(valueOf(pairs, "Client-System"), QStringLiteral("vetrano"));
    // The text field holds line breaks as line feeds.
    QCOMPARE(valueOf(pairs, "Client-Message"), QString(message).replace("\r\n", "\n"));
    const QString date = valueOf(pairs, "Client-Date");
    // Checks the exact shape of the date before parsing it, so a different format fails with the
    // date text in the failure message.
    QVERIFY2(QRegularExpression(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$)").match(date).hasMatch(), qPrintable(date));
    const QDateTime sent = QDateTime::fromString(date, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QVERIFY(sent >= before.addMSecs(-before.time().msec()) && sent <= after);

    // Every field keeps its text, so the user may send again.
    QCOMPARE(textOf(form, "NameField"), QStringLiteral("Zo\u00EB \u00C4mter"));
    QCOMPARE(textOf(form, "CompanyField"), QStringLiteral("R&D = 100%"));
    QCOMPARE(textOf(form, "MessageField"), QString(message).replace("\r\n", "\n"));
    QVERIFY(control<QCheckBox>(form, "CheckBox1")->isChecked());
    // Sending again posts the same fields, and the body has the same size because the date keeps
    // its fixed width.
    QCOMPARE(send(form), kThanks);
    QCOMPARE(server.connections, 2);
    QCOMPARE(bodyOf(server.received).size(), body.size());

    // Closed and opened again from the menu, the form is empty.
    QVERIFY(WindowTesting::closeForGood(form));
    // After a close for good, the accessor yields a form whose fields and box are back to their
    // initial state.
    form = SendFeedback();
    for (const char* name : {"NameField", "EmailField", "CompanyField", "MessageField"})
      QCOMPARE(textOf(form, name), QString());
    QVERIFY(!control<QCheckBox>(form, "CheckBox1")->isChecked());
  }

  // An untouched form still sends all eleven fields, each with '=' and an empty value, and
  // Client-Message comes last.
  void untouchedFeedback() {
    LoopbackServer server(LoopbackServer::Answer, kOk);
    MakerSite::SetBase(server.base());
    QCOMPARE(send(SendFeedback()), kThanks);
    const Pairs pairs = decodeForm(bodyOf(server.received));
    QCOMPARE(pairs.size(), 11);
    for (const char* name : {"Client-Email", "Client-Name", "Client-Company", "Client-Message"})
      QCOMPARE(valueOf(pairs, name), QString());
    QVERIFY(bodyOf(server.received).endsWith("&Client%2DMessage="));
  }

  void outcome_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("message");
    // A mode of -1 means no server at all: the base points at a free port, so the connection is
    // refused.
    const int answer = LoopbackServer::Answer;
    QTest::newRow("200") << "feedback" << answer << kOk << kThanks;
    QTest::newRow("204 without body") << "feedback" << answer << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << kThanks;
    QTest::newRow("404") << "feedback" << answer << QByteArray("HTTP/1.1 404 Not Found\r\n\r\nno such page") << kNotSent;
    QTest::newRow("500") << "feedback" << answer << QByteArray("HTTP/1.0 500 Internal Server Error\r\n\r\n") << kNotSent;
    QTest::newRow("redirect") << "feedback" << answer << QByteArray("HTTP/1.0 301 Moved\r\nLocation: /x\r\n\r\n") << kNotSent;
    QTest::newRow("no status line") << "feedback" << answer << QByteArray("<html>ok</html>") << kNotSent;
    // The body is not read: its size does not matter.
    QTest::newRow("200 with a body over 64 MiB")
        << "feedback" << answer << "HTTP/1.0 200 OK\r\n\r\n" + QByteArray(HTTPWire::MaximumReplyBytes + 1024, 'x')
        << kThanks;
    QTest::newRow("closed without reply") << "feedback" << int(LoopbackServer::CloseAtOnce) << QByteArray() << kNotSent;
    QTest::newRow("refused") << "feedback" << -1 << QByteArray() << kNotSent;
    QTest::newRow("bug report 200") << "bug" << answer << kOk << kThanks;
    QTest::newRow("bug report 500") << "bug" << answer << QByteArray("HTTP/1.0 500 Oops\r\n\r\n") << kNotSent;
    QTest::newRow("bug report refused") << "bug" << -1 << QByteArray() << kNotSent;
  }

  void outcome() {
    QFETCH(QString, form);
    QFETCH(int, mode);
    QFETCH(QByteArray, reply);
    QFETCH(QString, message);
    // The server is created only for modes of 0 or more, and it lives until the end of the row.
    std::unique_ptr<LoopbackServer> server;
    if (mode >= 0) {
      server = std::make_unique<LoopbackServer>(LoopbackServer::Mode(mode), reply);
      MakerSite::SetBase(server->base());
    } else {
      MakerSite::SetBase(QStringLiteral("http://127.0.0.1:%1").arg(TestSupport::freePort()));
    }
    ReportForm* window = formNamed(form);
    window->Show();
    setText(window, "MessageField", QStringLiteral("kept"));

    // Idle again, both buttons enabled, before the message shows.
    QList<SendState> atMessage;
    // Records the button state at the moment the box is raised, so the test proves the form is
    // idle before the user sees the result.
    Platform::hooks().msgBox = [&](const QString& text) {
      recorded().messageBoxes << text;
      atMessage << sendState(window);
    };
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(send(window), message);
    QCOMPARE(atMessage.size(), 1);
    QVERIFY(atMessage[0].sendEnabled && atMessage[0].closeEnabled && !atMessage[0].busyShown);
    QCOMPARE(textOf(window, "MessageField"), QStringLiteral("kept"));
    // With the default ten-second limit, a refusal must end within five seconds.
    if (mode < 0)  // at once, not after the time-out
      QVERIFY(clock.elapsed() < ReportForm::kPostTimeoutSeconds * 1000 / 2);
    else
      QVERIFY(server->received.startsWith("POST /emu.php HTTP/1.0\r\n"));
  }

  // The production limits, asserted once; the tests below shorten them.
  void postLimits() {
    // A default-built PostLimits is the same value cleanup writes back, so these are the limits
    // every other test starts with.
    const ReportForm::PostLimits limits;
    QCOMPARE(limits.limits.silenceMs, ReportForm::kPostTimeoutSeconds * 1000);
    QCOMPARE(ReportForm::kPostTimeoutSeconds, 10);
    QCOMPARE(limits.limits.wholeMs, 60 * 1000);
    QCOMPARE(limits.quitGraceMs, 2000);
  }

  void silentServerTimesOut() {
    // Shortened so the time-out can be observed in under half a second.
    ReportForm::Limits().limits.silenceMs = 300;
    LoopbackServer server(LoopbackServer::Silent);
    MakerSite::SetBase(server.base());
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(send(SendBugReport()), kNotSent);
    // Timers may fire a little early, never much.
    QVERIFY2(clock.elapsed() >= 270, qPrintable(QString::number(clock.elapsed())));
    // The server sees the close only after the form has given up, so the check is retried until it
    // does.
    QTRY_VERIFY(server.peerClosed);
  }

  void tricklingServerKeptAlive() {
    // Longer in all than the limit on silence, never that long without data.
    ReportForm::Limits().limits.silenceMs = 1000;
    LoopbackServer server(LoopbackServer::Trickle);
    server.tricklePieces = {"HTTP/1.0 200 OK\r\n", "Content-Type: text/plain\r\n", "\r\n", "ok"};
    server.trickleInterval = 300;
    MakerSite::SetBase(server.base());
    QCOMPARE(send(SendFeedback()), kThanks);
  }

  // A server that keeps sending, every piece well within the limit on silence, is cut off by the
  // limit on the whole post: the form is usable again and the report counts as not sent.
  void endlessReplyEndsAsNotSent_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QList<QByteArray>>("pieces");
    // 101 pieces at 50 ms take about five seconds, far beyond the 500 ms whole-post limit, even
    // though the status line arrives first.
    const QList<QByteArray> slowBody = QList<QByteArray>{"HTTP/1.0 200 OK\r\n"} + QList<QByteArray>(100, "x");
    QTest::newRow("feedback, accepted, then a byte at a time") << "feedback" << slowBody;
    QList<QByteArray> slowHead;
    for (const char c : QByteArray("HTTP/1.0 200 OK\r\n\r\n"))
      slowHead << QByteArray(1, c);
    // The 19 bytes of status and header come one per 50 ms, about 950 ms, so the 500 ms limit cuts
    // in before the status line is complete.
    QTest::newRow("bug report, the status line a byte at a time") << "bug" << slowHead + QList<QByteArray>(80, "x");
  }

  void endlessReplyEndsAsNotSent() {
    QFETCH(QString, form);
    QFETCH(QList<QByteArray>, pieces);
    // Only the whole-post limit is shortened; the silence limit stays at its default, which no
    // single gap of 50 ms comes near.
    ReportForm::Limits().limits.wholeMs = 500;
    LoopbackServer server(LoopbackServer::Trickle);
    server.tricklePieces = pieces;
    server.trickleInterval = 50;
    MakerSite::SetBase(server.base());
    ReportForm* window = formNamed(form);
    window->Show();

    QList<SendState> atMessage;
    Platform::hooks().msgBox = [&](const QString& text) {
      recorded().messageBoxes << text;
      atMessage << sendState(window);
    };
    QCOMPARE(send(window), kNotSent);
    QCOMPARE(atMessage.size(), 1);
    QVERIFY(atMessage[0].sendEnabled && atMessage[0].closeEnabled && !atMessage[0].busyShown);
    QTRY_VERIFY(server.peerClosed);
    // The form must close normally once the cut-off post has ended.
    QVERIFY(WindowTesting::closeForGood(window));
  }

  void busyWhilePosting_data() {
    QTest::addColumn<QString>("form");
    QTest::newRow("feedback") << "feedback";
    QTest::newRow("bug report") << "bug";
  }

  void busyWhilePosting() {
    QFETCH(QString, form);
    LoopbackServer server(LoopbackServer::Answer, kOk);
    MakerSite::SetBase(server.base());
    // Guarded, so that if the key presses below closed the form, the pointer would turn null
    // instead of dangling.
    QPointer<ReportForm> window = formNamed(form);
    window->Show();

    bool checked = false;
    bool timerRan = false;
    // A zero-delay timer that has run by the end proves the event loop turned during the post.
    QTimer::singleShot(0, this, [&] { timerRan = true; });
    // Runs when the server takes the request, which is while the form is still waiting for its
    // reply.
    server.onRequest = [&] {
      // The event loop runs during the post: this runs inside it.
      checked = true;
      const SendState busy = sendState(window);
      QVERIFY(!busy.sendEnabled && !busy.closeEnabled && busy.busyShown);
      QVERIFY(control<ChasingArrows>(window, "ChasingArrows1")->isVisible());
      recorded().beeps = 0;
      // Close is refused while posting, with one beep; CancelClose(true) returns true for a
      // cancelled close and beeps again.
      QVERIFY(!window->Close());
      QCOMPARE(recorded().beeps, 1);
      QVERIFY(window->CancelClose(true));
      QCOMPARE(recorded().beeps, 2);
      // Neither the cancel nor the default key acts on a disabled button.
      QTest::keyClick(window, Qt::Key_Escape);
      QTest::keyClick(window, Qt::Key_Return);
      QVERIFY(window && window->isVisible());
      QVERIFY(recorded().messageBoxes.isEmpty());
    };
    QCOMPARE(send(window), kThanks);
    QVERIFY(checked);
    QVERIFY(timerRan);
    QCOMPARE(server.connections, 1);
    // Idle: closing goes through without a beep.
    recorded().beeps = 0;
    // Once idle, CancelClose returns false and does not beep.
    QVERIFY(!window->CancelClose(true));
    QCOMPARE(recorded().beeps, 0);
  }

  void bugReport_data() {
    QTest::addColumn<bool>("profile");
    QTest::addColumn<QString>("errorCode");
    QTest::addColumn<QString>("errorMessage");
    QTest::addColumn<QByteArray>("wireMessage");
    // Even with nothing to report, the bug fields are sent, with empty values.
    QTest::newRow("from the menu, no profile") << false << QString() << QString() << QByteArray("Bug%2DMessage=");
    QTest::newRow("after a crash, with profile")
        << true << "42" << QStringLiteral("'Can't read \"x\" [at 3] & more'[NOE]")
        << QByteArray("Bug%2DMessage='Can't+read+\"x\"+%5Bat+3%5D+%26+more'%5BNOE%5D");
    QTest::newRow("no exception object") << false << "- no code - [-]" << "- no message - "
                                         << QByteArray("Bug%2DMessage=%2D+no+message+%2D+");
  }

  void bugReport() {
    QFETCH(bool, profile);
    QFETCH(QString, errorCode);
    QFETCH(QString, errorMessage);
    QFETCH(QByteArray, wireMessage);
    LoopbackServer server(LoopbackServer::Answer, kOk);
    MakerSite::SetBase(server.base());

    // As the crash path does it: hide, fill the fields by name, show modally.
    ReportForm* form = SendBugReport();
    form->Show();
    form->Hide();
    control<QLineEdit>(form, "ErrorCode")->setText(errorCode);
    control<QLineEdit>(form, "ErrorMessage")->setText(errorMessage);
    form->ShowModal();
    QCOMPARE(myModalWindows.size(), 1);
    QCOMPARE(myModalWindows[0].data(), form);
    QVERIFY(form->isVisible());
    QCOMPARE(form->windowModality(), Qt::ApplicationModal);

    control<QCheckBox>(form, "IncludeSystemProfileCheckBox")->setChecked(profile);
    QCOMPARE(send(form), kThanks);

    const QByteArray body = bodyOf(server.received);
    const Pairs pairs = decodeForm(body);
    QStringList names{"Feedback-Type", "App-Name", "App-Version", "App-Long Version", "App-Short Version",
                      "Client-Email", "Client-Name", "Client-Company", "Client-Date", "Client-System",
                      "Bug-Code", "Bug-Message", "Client-Message"};
    // The profile is appended after Client-Message, and only when its box is checked.
    if (profile)
      names << "System-Profile";
    QCOMPARE(namesOf(pairs), names);
    QCOMPARE(valueOf(pairs, "Feedback-Type"), QStringLiteral("*** In app bug report ***"));
    QCOMPARE(valueOf(pairs, "Bug-Code"), errorCode);
    QCOMPARE(valueOf(pairs, "Bug-Message"), errorMessage);
    QCOMPARE(wirePair(body, "Bug%2DMessage"), wireMessage);
    QCOMPARE(valueOf(pairs, "Client-Message"), QStringLiteral("Add descriptive information here."));
    // Every line break in any field, the profile's included, must be escaped in the body.
    QVERIFY(!body.contains('\n') && !body.contains('\r'));

    if (profile) {
      // Intact after decoding, line ends and all; only the live runtime figures move.
      const QRegularExpression live(QStringLiteral("(Object Count|Memory Used): [^\n]*"));
      QString posted = valueOf(pairs, "System-Profile");
      QString fresh = MVTools::FillSystemData();
      // The profile starts with a line feed and spans more than thirty lines.
      QVERIFY(posted.startsWith('\n') && posted.count('\n') > 30);
      QCOMPARE(posted.replace(live, "\\1"), fresh.replace(live, "\\1"));
      QVERIFY(wirePair(body, "System%2DProfile").startsWith("System%2DProfile=%0A%2D+Application+specific%0A%0APellicor"));
    }

    // Hiding and showing keep what the crash path wrote; a new form starts empty.
    form->Hide();
    form->Show();
    QCOMPARE(textOf(form, "ErrorMessage"), errorMessage);
    QVERIFY(WindowTesting::closeForGood(form));
    form = SendBugReport();
    QCOMPARE(textOf(form, "ErrorCode"), QString());
    QCOMPARE(textOf(form, "ErrorMessage"), QString());
    // A fresh bug report form shows its default message text and has its box cleared.
    QCOMPARE(textOf(form, "MessageField"), QStringLiteral("Add descriptive information here."));
    QVERIFY(!control<QCheckBox>(form, "IncludeSystemProfileCheckBox")->isChecked());
  }

  void modalAtClose() {
    // The close path's wait: the user closes the form, and ShowModal returns with it gone.
    QPointer<ReportForm> form = SendFeedback();
    // The hook runs inside ShowModal while the form is shown modally, and clicks Close there.
    Window::ModalHook() = [](Window* window) {
      QVERIFY(window->isVisible());
      QCOMPARE(window->windowModality(), Qt::ApplicationModal);
      control<QPushButton>(window, "CloseButton1")->click();
    };
    form->ShowModal();
    // Reinstates the recording hook so the tests that follow see modal windows again.
    Window::ModalHook() = [this](Window* window) { myModalWindows << window; };
    // The form is deleted after ShowModal returns, not at once, so the test waits for the pointer
    // to clear.
    QTRY_VERIFY(form.isNull());
  }

  void defaultAndCancelKeys() {
    LoopbackServer server(LoopbackServer::Answer, kOk);
    MakerSite::SetBase(server.base());
    QPointer<ReportForm> form = SendFeedback();
    form->Show();
    // Return in the message adds a line; in a one-line field it sends.
    control<QPlainTextEdit>(form, "MessageField")->setFocus();
    QTest::keyClick(control<QPlainTextEdit>(form, "MessageField"), Qt::Key_Return);
    QCOMPARE(server.connections, 0);
    // Return in the text area adds a line feed and posts nothing.
    QCOMPARE(textOf(form, "MessageField"), QStringLiteral("\n"));
    recorded().clear();
    // Return in a one-line field activates the default button, so one post goes out and thanks is
    // shown.
    QTest::keyClick(control<QLineEdit>(form, "NameField"), Qt::Key_Return);
    QCOMPARE(server.connections, 1);
    QCOMPARE(recorded().messageBoxes, QStringList{kThanks});
    // Escape closes the form; as with the close button, the deletion is observed by waiting.
    QTest::keyClick(control<QLineEdit>(form, "NameField"), Qt::Key_Escape);
    QTRY_VERIFY(form.isNull());
  }

  // Last: quitting leaves the application in its quitting state.
  void quitWhilePosting() {
    LoopbackServer server(LoopbackServer::Answer, kOk);
    // Delays the answer so the form is still waiting while the quit and the refused close happen.
    server.answerDelay = 200;
    MakerSite::SetBase(server.base());
    QPointer<ReportForm> form = SendFeedback();
    form->Show();
    server.onRequest = [&] {
      // The quit is requested inside the post's event loop, and the close right after it must
      // still be refused with a beep.
      App()->Quit(0);
      recorded().beeps = 0;
      QVERIFY(!form->Close());
      QCOMPARE(recorded().beeps, 1);
    };
    // The quit neither closes the form nor cuts the post short: the reply still counts.
    QCOMPARE(send(form), kThanks);
    QVERIFY(form && form->isVisible());
    QVERIFY(App()->IsQuitting());
    // The form must close normally at the end, even though the application is quitting.
    QVERIFY(WindowTesting::closeForGood(form));
  }
};

VETRANO_TEST_MAIN(TestReportForms)
#include "tst_reportforms.moc"
