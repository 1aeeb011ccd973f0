// The application object's shared operations.
#include "TestSupport.h"

#include "core/DataInspectorWindow.h"
#include "core/MVDebugSourceBrowser.h"
#include "framework/Platform.h"
#include "framework/RuntimeException.h"
#include "framework/ShownText.h"
#include "framework/Variant.h"

#include <QMessageBox>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <limits>
#include <memory>

using ExceptionFactory = std::function<void()>;
// Declaring these as metatypes lets std::function and Variant serve as QTest data columns.
Q_DECLARE_METATYPE(ExceptionFactory)
Q_DECLARE_METATYPE(Variant)

class AppTest : public QObject {
  Q_OBJECT

 private:
  // Runs show with the real message box in place of the recording hook; a timer hands the box
  // to read, then dismisses it. The caller puts the hooks back.
  void withTheRealBox(const std::function<void()>& show, const std::function<void(const QMessageBox*)>& read) {
    // With the hook cleared, Platform::MsgBox shows a real QMessageBox.
    Platform::hooks().msgBox = nullptr;
    QTimer dismiss;
    connect(&dismiss, &QTimer::timeout, this, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        read(box);
        box->done(0);
      }
    });
    // A zero interval fires on every pass of the event loop, including inside the box's own modal
    // loop. done(0) ends that loop, so show returns.
    dismiss.start(0);
    show();
  }

 private Q_SLOTS:
  void describeException_data() {
    QTest::addColumn<ExceptionFactory>("raise");
    QTest::addColumn<QString>("code");
    QTest::newRow("nil object") << ExceptionFactory([] { throw NilObjectException(); }) << "NOE";
    QTest::newRow("illegal cast") << ExceptionFactory([] { throw IllegalCastException(); }) << "ICE";
    QTest::newRow("key not found") << ExceptionFactory([] { throw KeyNotFoundException(); }) << "KNFE";
    QTest::newRow("out of memory") << ExceptionFactory([] { throw OutOfMemoryException(); }) << "OOME";
    QTest::newRow("std::bad_alloc") << ExceptionFactory([] { throw std::bad_alloc(); }) << "OOME";
    QTest::newRow("out of bounds") << ExceptionFactory([] { throw OutOfBoundsException(); }) << "OOBE";
    // at(3) on an empty vector throws std::out_of_range, which must map to the same code as the
    // framework's OutOfBoundsException.
    QTest::newRow("std::out_of_range")
        << ExceptionFactory([] { (void)std::vector<int>().at(3); }) << "OOBE";
    QTest::newRow("regex") << ExceptionFactory([] { throw RegExException(); }) << "REE";
    QTest::newRow("shell") << ExceptionFactory([] { throw ShellNotAvailableException(); }) << "SNAE";
    QTest::newRow("stack overflow") << ExceptionFactory([] { throw StackOverflowException(); }) << "SOE";
    QTest::newRow("type mismatch") << ExceptionFactory([] { throw TypeMismatchException(); }) << "TME";
    QTest::newRow("unsupported format")
        << ExceptionFactory([] { throw UnsupportedFormatException(); }) << "USFE";
    QTest::newRow("xml") << ExceptionFactory([] { throw XmlException(); }) << "XML";
    QTest::newRow("xml dom is not xml") << ExceptionFactory([] { throw XmlDomException(); }) << "XDO";
    QTest::newRow("plain runtime exception") << ExceptionFactory([] { throw RuntimeException(); }) << "GE";
    QTest::newRow("other std::exception") << ExceptionFactory([] { throw std::runtime_error("x"); }) << "GE";
    QTest::newRow("not an exception class") << ExceptionFactory([] { throw 42; }) << "GE";
  }

  void describeException() {
    QFETCH(ExceptionFactory, raise);
    QFETCH(QString, code);
    QString described;
    try {
      raise();
    } catch (...) {
      // The rows show that standard exceptions and a thrown int also reach DescribeException, with
      // the codes listed; for example, throw 42 gives "GE".
      described = VisitRuntimeException(std::current_exception(), [](const RuntimeException* e) {
        return App::DescribeException(e);
      });
    }
    QCOMPARE(described, code);
  }

  // Numbers become integers the framework's way: the fraction dropped, the range held at its
  // ends, NaN as 0 (a plain conversion of those would be undefined).
  void integerValueOfNumbers_data() {
    QTest::addColumn<Variant>("value");
    QTest::addColumn<qint64>("integer");
    const qint64 top = std::numeric_limits<qint64>::max();
    const qint64 bottom = std::numeric_limits<qint64>::min();
    QTest::newRow("fraction") << Variant(3.9) << qint64(3);
    QTest::newRow("negative fraction") << Variant(-3.9) << qint64(-3);
    QTest::newRow("NaN") << Variant(std::numeric_limits<double>::quiet_NaN()) << qint64(0);
    QTest::newRow("infinity") << Variant(std::numeric_limits<double>::infinity()) << top;
    QTest::newRow("below the range") << Variant(-1e30) << bottom;
    // The "text" rows parse the leading number: " 42abc" gives 42, and "1e300" is clamped to the
    // top of the range.
    QTest::newRow("text beyond the range") << Variant(QStringLiteral("1e300")) << top;
    QTest::newRow("text") << Variant(QStringLiteral(" 42abc")) << qint64(42);
  }

  void integerValueOfNumbers() {
    QFETCH(Variant, value);
    QFETCH(qint64, integer);
    QCOMPARE(value.IntegerValue(), integer);
  }

  void sessionWindowsHideInsteadOfClosing() {
    // Init builds the session windows. Close returning false, a QPointer that stays set and a
    // window that is no longer visible together show it was hidden, not deleted.
    App()->Init();
    const QList<Window*> windows{DataInspectorWindow(), MVDebugSourceBrowser()};
    for (Window* window : windows) {
      QPointer<Window> kept(window);
      window->Show();
      QVERIFY(window->isVisible());
      QVERIFY(!window->Close());
      QVERIFY(kept);
      QVERIFY(!window->isVisible());
    }
  }

  void messageBoxes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // 1 << 20 is 1,048,576 characters with no line break; the expected text is whatever
    // ShownText::ForLabel makes of it.
    const QString unbroken(1 << 20, u'x');
    QTest::newRow("a message of the application's own")
        << "Message not sent.\n\nYou might wish to enable your internet connection."
        << "Message not sent.\n\nYou might wish to enable your internet connection.";
    QTest::newRow("a megabyte on one line") << unbroken << ShownText::ForLabel(unbroken);
    // The markup is expected unchanged, and the PlainText format checked below means the tags
    // appear as literal text.
    QTest::newRow("markup") << "<b>500</b> <img src=\"x.png\">" << "<b>500</b> <img src=\"x.png\">";
  }

  // What a message box shows is bounded, as plain text: a reply or an exception may say anything.
  // The real box is read and dismissed by a timer.
  void messageBoxes() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    // No row's expected text exceeds kLabelLength plus one character.
    QVERIFY(shown.size() <= ShownText::kLabelLength + 1);
    TestSupport::recorded().clear();
    // The first pass goes through the recording hook, the second through the real box; both must
    // show the same text.
    Platform::MsgBox(text);
    QCOMPARE(TestSupport::recorded().messageBoxes, QStringList{shown});

    // The guard puts the recording hooks back even when a QCOMPARE returns early.
    const auto restoreHooks = qScopeGuard([] { TestSupport::installRecordingHooks(); });
    QString boxText;
    Qt::TextFormat format = Qt::AutoText;
    withTheRealBox([&] { Platform::MsgBox(text); },
                   [&](const QMessageBox* box) {
                     boxText = box->text();
                     format = box->textFormat();
                   });
    QCOMPARE(boxText, shown);
    QCOMPARE(format, Qt::PlainText);
  }

  void addressNobodyTakes_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("shown");
    // The line ending is the platform's own, so the expected text is built with it.
    const QString eol = Platform::EndOfLine();
    const QString web = QStringLiteral("Sorry, no web browser could be started for this address. You can copy it from here:");
    const QString mail = QStringLiteral("Sorry, no mail program could be started for this address. You can copy it from here:");
    QTest::newRow("web page") << "http://www.morvane.example/vetrano/" << web + eol + eol + "http://www.morvane.example/vetrano/";
    QTest::newRow("mail") << "mailto:support@morvane.example?subject=Bug%20Email"
                          << mail + eol + eol + "mailto:support@morvane.example?subject=Bug%20Email";
    // An update list names its pages: the address may be as long as the list is.
    const QString long_ = QStringLiteral("http://a.example/") + QString(1 << 20, u'x');
    QTest::newRow("a megabyte of address") << long_ << ShownText::ForLabel(web + eol + eol + long_);
  }

  // An address that no program takes is told, with the address to copy; one that is taken is
  // not.
  void addressNobodyTakes() {
    QFETCH(QString, url);
    QFETCH(QString, shown);
    const auto restoreHooks = qScopeGuard([] { TestSupport::installRecordingHooks(); });
    QStringList handed;
    bool takes = true;
    // The hook answers with takes: true on the first call, so no box appears, then false, so the
    // box appears. handed confirms that both calls passed the address unchanged.
    Platform::hooks().showURL = [&](const QString& address) {
      handed << address;
      return takes;
    };
    TestSupport::recorded().clear();
    Platform::ShowURL(url);
    QVERIFY(TestSupport::recorded().messageBoxes.isEmpty());

    takes = false;
    Platform::ShowURL(url);
    QCOMPARE(handed, QStringList({url, url}));
    QCOMPARE(TestSupport::recorded().messageBoxes, QStringList{shown});
    QVERIFY(shown.size() <= ShownText::kLabelLength + 1);
  }

  // The real box shows the address as text the user can select, with the mouse or the keys.
  // It is read and dismissed by a timer.
  void addressNobodyTakesIsSelectable() {
    const auto restoreHooks = qScopeGuard([] { TestSupport::installRecordingHooks(); });
    // Every address is refused, so the real box appears.
    Platform::hooks().showURL = [](const QString&) { return false; };
    QString boxText;
    Qt::TextInteractionFlags flags;
    withTheRealBox([] { Platform::ShowURL(QStringLiteral("http://www.morvane.example/")); },
                   [&](const QMessageBox* box) {
                     boxText = box->text();
                     flags = box->textInteractionFlags();
                   });
    QVERIFY(boxText.endsWith(Platform::EndOfLine() + QStringLiteral("http://www.morvane.example/")));
    // testFlags requires both flags, not just one of them.
    QVERIFY(flags.testFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard));
  }

  // Without the hook, the desktop's own service, which takes nothing here (the offscreen platform
  // opens no address, and the path holds no program to start): the user is told.
  void noBrowserOnThePath() {
    QTemporaryDir emptyFolder;
    QVERIFY(emptyFolder.isValid());
    const QByteArray path = qgetenv("PATH");
    const QByteArray browser = qgetenv("BROWSER");
    const QByteArray defaultBrowser = qgetenv("DEFAULT_BROWSER");
    const auto restore = qScopeGuard([&] {
      qputenv("PATH", path);
      // qgetenv returns a null array for an unset variable, so only variables that were set get
      // restored; the others stay unset, as they were.
      if (!browser.isNull())
        qputenv("BROWSER", browser);
      if (!defaultBrowser.isNull())
        qputenv("DEFAULT_BROWSER", defaultBrowser);
      TestSupport::installRecordingHooks();
    });
    qputenv("PATH", emptyFolder.path().toLocal8Bit());
    qunsetenv("BROWSER");
    qunsetenv("DEFAULT_BROWSER");
    // A null hook sends the address to the desktop's own service.
    Platform::hooks().showURL = nullptr;
    TestSupport::recorded().clear();
    Platform::ShowURL(QStringLiteral("http://www.morvane.example/"));
    QCOMPARE(TestSupport::recorded().messageBoxes.size(), 1);
    QVERIFY(TestSupport::recorded().messageBoxes.first().endsWith(QStringLiteral("http://www.morvane.example/")));
  }

  void versionText_data() {
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("build");
    QTest::addColumn<QString>("text");
    // The text is "major.minor [build N]", with NonReleaseVersion as N; BugVersion is set to 7 to
    // show it is left out.
    QTest::newRow("1.2 build 34") << 1 << 2 << 34 << "1.2 [build 34]";
    QTest::newRow("2.0 build 0") << 2 << 0 << 0 << "2.0 [build 0]";
  }

  void versionText() {
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, build);
    QFETCH(QString, text);
    App()->MajorVersion = major;
    App()->MinorVersion = minor;
    App()->NonReleaseVersion = build;
    App()->BugVersion = 7;  // not part of the text
    QCOMPARE(App()->GetAppVersion(), text);
  }
};

// Expands to a main that prepares the environment, builds the App, installs the recording hooks
// and runs AppTest through QTest.
VETRANO_TEST_MAIN(AppTest)
#include "tst_app.moc"
