/*
 * Tests drive the debug Settings window the way a user does, through the console's "Settings"
 * button, and check its texts, which fields each mode enables, and what Save, Return, Escape and
 * Close write to the preferences file. Before each test, init() writes kBefore through the
 * preferences object and clears the recorded message boxes. After each test, cleanup() closes any
 * window left open and waits through the QPointer until it is destroyed. Results are read back
 * from the file itself by key and joined by shown(), so that one comparison covers all four
 * values.
 */
#include "PreferencesFile.h"
#include "TestSupport.h"

#include "core/MVDebugServerSetup.h"
#include "core/MVDebugServerSocket.h"
#include "core/MVPHPDebugManager.h"
#include "core/MainDebugWindow.h"
#include "framework/Canvas.h"
#include "prefs/MVPreferences.h"

#include <QButtonGroup>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTcpSocket>

namespace {

MVPreferences* store() { return App()->thePreferences.get(); }

// The four debug preferences, in the order mode, port, URL, secret. They are used both for what a
// test writes and for what it reads back from the file.
struct Stored {
  QString mode, port, url, secret;
};

// Writes through the application's preferences object, under the same keys that valuesInFile()
// reads from the file.
void storeValues(const Stored& values) {
  store()->SetProperty(kPrefDebugMode, values.mode);
  store()->SetProperty(kPrefActiveListenPort, values.port);
  store()->SetProperty(kPrefDebugPassiveURL, values.url);
  store()->SetProperty(kPrefDebugPassiveSecret, values.secret);
}

// The four values as the preferences file holds them, under their exact keys.
Stored valuesInFile() {
  // "(none)" marks a key missing from the file, so that a missing value differs from an empty one.
  // For example, the "passive, empty secret" row expects "" for the secret, not "(none)".
  return {PreferencesFile::value(kPrefDebugMode).value_or(QStringLiteral("(none)")),
          PreferencesFile::value(kPrefActiveListenPort).value_or(QStringLiteral("(none)")),
          PreferencesFile::value(kPrefDebugPassiveURL).value_or(QStringLiteral("(none)")),
          PreferencesFile::value(kPrefDebugPassiveSecret).value_or(QStringLiteral("(none)"))};
}

// Joining with " | " lets one QCOMPARE report all four values. For example, {"a", "9001", url,
// "quib"} becomes "a | 9001 | url | quib".
QString shown(const Stored& s) {
  return QStringList{s.mode, s.port, s.url, s.secret}.join(QStringLiteral(" | "));
}

// Mode "a" selects active mode, as the "a" row of opensWithTheStoredValues shows. Every value
// differs from what the tests type, so a field that was left untouched can be told apart from one
// that was saved.
const Stored kBefore{QStringLiteral("a"), QStringLiteral("8881"), QStringLiteral("http://dev.local/ZORorirovi.inc.php"),
                     QStringLiteral("quib")};

}  // namespace

class TestSettings : public QObject {
  Q_OBJECT

 private:
  // The QPointer turns null once the window is destroyed, which is what verifyDestroyed() polls
  // for.
  QPointer<class MVDebugServerSetup> settings;

  QLineEdit* field(const char* name) const { return settings->Control<QLineEdit>(QLatin1String(name)); }
  QPushButton* button(const char* name) const { return settings->Control<QPushButton>(QLatin1String(name)); }

  // Opens the window the way the user does: the Debug Console's "Settings" button.
  void open() {
    MainDebugWindow()->Control<QPushButton>(QStringLiteral("BevelButton1"))->click();
    // A second open() while a window exists yields that same window, as
    // aSecondClickBringsTheSameWindow checks.
    settings = MVDebugServerSetup();
    QVERIFY(settings->isVisible());
  }

  // Mode 0 is active and 1 is passive, so 1 - mode is the other button. The port field is enabled
  // only in active mode; the URL and secret fields only in passive mode.
  void verifyEnabledFor(int mode) {
    QVERIFY(settings->ModeButton(mode)->isChecked());
    QVERIFY(!settings->ModeButton(1 - mode)->isChecked());
    QCOMPARE(field("ActiveListenPort")->isEnabled(), mode == 0);
    QCOMPARE(field("PassiveURLField")->isEnabled(), mode == 1);
    QCOMPARE(field("PassiveSecretField")->isEnabled(), mode == 1);
  }

  // QTRY_VERIFY retries while processing events, so a destruction that completes after the click
  // has returned still passes.
  void verifyDestroyed() { QTRY_VERIFY(settings.isNull()); }

 private Q_SLOTS:
  void initTestCase() { App()->Init(); }

  // Runs before every test, so each one starts from kBefore and sees only the message boxes that
  // it raised itself.
  void init() {
    storeValues(kBefore);
    TestSupport::recorded().clear();
  }

  void cleanup() {
    if (settings)
      settings->Close();
    verifyDestroyed();
  }

  // Equal minimum and maximum sizes mean the window cannot be resized. The loop at the end checks
  // only the direct children's geometry.
  void windowAndTexts() {
    open();
    QCOMPARE(settings->windowTitle(), QStringLiteral("Settings"));
    QCOMPARE(settings->size(), QSize(702, 341));
    QCOMPARE(settings->minimumSize(), settings->maximumSize());
    QCOMPARE(settings->ModeButton(0)->text(), QStringLiteral("PHP Active Mode"));
    QCOMPARE(settings->ModeButton(1)->text(), QStringLiteral("PHP Passive Mode"));
    QCOMPARE(button("DoSaveButton")->text(), QStringLiteral("Save"));
    QVERIFY(button("DoSaveButton")->isDefault());
    QCOMPARE(button("PushButton2")->text(), QStringLiteral("Close"));
    auto* note = settings->Control<QLabel>(QStringLiteral("StaticText5"));
    QCOMPARE(note->text(), QStringLiteral("Note: 'PHP Passive Mode' not yet implemented"));
    QCOMPARE(note->palette().color(QPalette::WindowText), QColor(0xFF, 0x19, 0x00));
    QCOMPARE(settings->Control<QLabel>(QStringLiteral("StaticText3"))->text(), QStringLiteral("Link to ZORorirovi [URL]"));
    QCOMPARE(settings->Control<QLabel>(QStringLiteral("StaticText4"))->text(),
             QStringLiteral("ZORorirovi secret [optional]"));
    QVERIFY(settings->Control<QLabel>(QStringLiteral("StaticText1"))->text().endsWith(
        QStringLiteral("\n\nThis mode is best suited for intranet or localhost testing your your PHP web-app.")));
    QVERIFY(settings->Control<QLabel>(QStringLiteral("StaticText2"))->text().startsWith(
        QStringLiteral("If selected, Vetrano actively asks your web-app for new messages.")));
    // Every control lies inside the window.
    for (QWidget* control : settings->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      QVERIFY2(settings->rect().contains(control->geometry()), qPrintable(control->objectName()));
  }

  // Only the exact text "a" selects active mode; an empty mode or any other text, "active"
  // included, selects passive mode.
  void opensWithTheStoredValues_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("selected");
    QTest::newRow("a") << "a" << 0;
    QTest::newRow("p") << "p" << 1;
    QTest::newRow("empty") << "" << 1;
    QTest::newRow("other text") << "active" << 1;
  }

  void opensWithTheStoredValues() {
    QFETCH(QString, mode);
    QFETCH(int, selected);
    // The secret is empty so that the test also covers an empty field being shown as empty.
    storeValues({mode, QStringLiteral("9123"), QStringLiteral("http://x.example/ZORorirovi.inc.php"), QString()});
    open();
    verifyEnabledFor(selected);
    // Every field is filled, the disabled ones too.
    QCOMPARE(field("ActiveListenPort")->text(), QStringLiteral("9123"));
    QCOMPARE(field("PassiveURLField")->text(), QStringLiteral("http://x.example/ZORorirovi.inc.php"));
    QCOMPARE(field("PassiveSecretField")->text(), QString());
  }

  void switchingTheModeOnlyChangesWhatIsEnabled() {
    open();
    field("ActiveListenPort")->setText(QStringLiteral("7000"));
    QTest::mouseClick(settings->ModeButton(1), Qt::LeftButton);
    verifyEnabledFor(1);
    QTest::mouseClick(settings->ModeButton(0), Qt::LeftButton);
    verifyEnabledFor(0);
    QCOMPARE(field("ActiveListenPort")->text(), QStringLiteral("7000"));
    QCOMPARE(field("PassiveURLField")->text(), kBefore.url);
    // Switching modes writes nothing: the file still holds kBefore's port after "7000" was typed.
    QCOMPARE(valuesInFile().port, kBefore.port);
  }

  // "Save" stores the chosen mode's values as typed, leaves the other mode's as they were, and
  // closes (destroys) the window.
  void saveStoresTheChosenModesValues_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("secret");
    QTest::addColumn<QString>("after");
    const QString url = QStringLiteral("https://web.example/ZORorirovi.inc.php");
    QTest::newRow("active") << 0 << "9001" << "s" << shown({"a", "9001", kBefore.url, kBefore.secret});
    // The port is stored exactly as typed, spaces and letters included, with no check that it is a
    // number.
    QTest::newRow("active, letters kept") << 0 << " 90x1 " << "s" << shown({"a", " 90x1 ", kBefore.url, kBefore.secret});
    QTest::newRow("active, empty port") << 0 << "" << "s" << shown({"a", "", kBefore.url, kBefore.secret});
    QTest::newRow("passive") << 1 << "9001" << "s3cret" << shown({"p", kBefore.port, url, "s3cret"});
    QTest::newRow("passive, empty secret") << 1 << "9001" << "" << shown({"p", kBefore.port, url, ""});
  }

  // All three fields are filled whatever the mode, so the expected values show that only the
  // chosen mode's fields reach the file. In the passive rows the port stays kBefore.port, even
  // though "9001" was typed.
  void saveStoresTheChosenModesValues() {
    QFETCH(int, mode);
    QFETCH(QString, port);
    QFETCH(QString, secret);
    QFETCH(QString, after);
    open();
    QTest::mouseClick(settings->ModeButton(mode), Qt::LeftButton);
    field("ActiveListenPort")->setText(port);
    field("PassiveURLField")->setText(QStringLiteral("https://web.example/ZORorirovi.inc.php"));
    field("PassiveSecretField")->setText(secret);
    QTest::mouseClick(button("DoSaveButton"), Qt::LeftButton);
    verifyDestroyed();
    QCOMPARE(shown(valuesInFile()), after);
    // The keys of the port and the URL end in a carriage return; none is written without it.
    QCOMPARE(PreferencesFile::value(QStringLiteral("kPrefActiveListenPort")), std::nullopt);
    QCOMPARE(PreferencesFile::value(QStringLiteral("kPrefDebugPassiveURL")), std::nullopt);
    // A successful save raises no message box.
    QCOMPARE(TestSupport::recorded().messageBoxes, QStringList());
  }

  void returnSavesAndEscapeCloses() {
    open();
    field("ActiveListenPort")->setText(QStringLiteral("9002"));
    // Return acts as the default Save button (windowAndTexts checks isDefault). Escape then closes
    // without saving, so the port stays "9002" rather than "9003".
    QTest::keyClick(field("ActiveListenPort"), Qt::Key_Return);
    verifyDestroyed();
    QCOMPARE(valuesInFile().port, QStringLiteral("9002"));

    open();
    field("ActiveListenPort")->setText(QStringLiteral("9003"));
    QTest::keyClick(field("ActiveListenPort"), Qt::Key_Escape);
    verifyDestroyed();
    QCOMPARE(valuesInFile().port, QStringLiteral("9002"));
  }

  // "Close" after edits stores nothing; the next window shows the stored values again.
  void closeStoresNothing() {
    // The raw bytes are compared, so any rewrite of the file, even one with the same values, would
    // fail the test.
    const QByteArray before = PreferencesFile::bytes();
    open();
    QTest::mouseClick(settings->ModeButton(1), Qt::LeftButton);
    field("PassiveURLField")->setText(QStringLiteral("http://elsewhere/"));
    field("ActiveListenPort")->setText(QStringLiteral("1"));
    QTest::mouseClick(button("PushButton2"), Qt::LeftButton);
    verifyDestroyed();
    QCOMPARE(PreferencesFile::bytes(), before);
    open();
    // The reopened window reads the stored values again: mode "a", so active mode is shown.
    verifyEnabledFor(0);
    QCOMPARE(field("PassiveURLField")->text(), kBefore.url);
    QCOMPARE(field("ActiveListenPort")->text(), kBefore.port);
  }

  void saveWithNoModeChosen() {
    const QByteArray before = PreferencesFile::bytes();
    open();
    QButtonGroup* group = settings->ModeButton(0)->group();
    // With exclusivity off, the only checked button can be unchecked. This gives a no-mode state
    // the window itself cannot reach, which is why DoSaveButton_Action is called directly.
    group->setExclusive(false);
    settings->ModeButton(0)->setChecked(false);
    settings->DoSaveButton_Action();
    QCOMPARE(TestSupport::recorded().messageBoxes, QStringList{"Please select a mode"});
    verifyDestroyed();
    QCOMPARE(PreferencesFile::bytes(), before);
  }

  // A second click on "Settings" brings the same window forward and reloads nothing.
  void aSecondClickBringsTheSameWindow() {
    open();
    QPointer<class MVDebugServerSetup> first = settings;
    field("ActiveListenPort")->setText(QStringLiteral("typed"));
    // The stored port changes between the two opens; had the window reloaded, the field would show
    // "4444" instead of the typed text.
    store()->SetProperty(kPrefActiveListenPort, QStringLiteral("4444"));
    open();
    QCOMPARE(settings.data(), first.data());
    QCOMPARE(field("ActiveListenPort")->text(), QStringLiteral("typed"));
  }

  // What the user does: a new port saved in Settings is the port the switch listens on next.
  void theSwitchListensOnTheSavedPort() {
    // A port that is free now, so that listening on it does not collide with another listener.
    const quint16 port = TestSupport::freePort();
    open();
    QTest::mouseClick(settings->ModeButton(0), Qt::LeftButton);
    field("ActiveListenPort")->setText(QString::number(port));
    QTest::mouseClick(button("DoSaveButton"), Qt::LeftButton);
    verifyDestroyed();

    auto* listenSwitch = MainDebugWindow()->Control<Canvas>(QStringLiteral("toogleListenButton"));
    // The first click on the switch creates the server socket, and a connection to the saved port
    // proves it listens there. The second click removes the socket.
    QTest::mouseClick(listenSwitch, Qt::LeftButton);
    QVERIFY(App()->thePHPDebugManager->myServerSocket);
    QTcpSocket peer;
    peer.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(peer.waitForConnected(5000));
    peer.disconnectFromHost();
    QTest::mouseClick(listenSwitch, Qt::LeftButton);
    QVERIFY(!App()->thePHPDebugManager->myServerSocket);
  }

  // The preferences file is a link into a folder that is gone: the saved port cannot reach the
  // file, and the user hears of it once for the two writes of one "Save".
  void aSaveThatCannotBeWrittenIsTold() {
    const QString file = PreferencesFile::path();
    const QByteArray before = PreferencesFile::bytes();
    QVERIFY(QFile::rename(file, file + QStringLiteral(".aside")));
    QVERIFY(QFile::link(TestSupport::configFolder() + QStringLiteral("/gone/prefs.plist"), file));
    // The guard runs on every exit, including the early return of a failed QVERIFY, so the later
    // tests get the real preferences file back.
    const auto restore = qScopeGuard([file] {
      QFile::remove(file);
      QFile::rename(file + QStringLiteral(".aside"), file);
    });
    open();
    field("ActiveListenPort")->setText(QStringLiteral("9005"));
    QTest::mouseClick(button("DoSaveButton"), Qt::LeftButton);
    verifyDestroyed();
    // Exactly one message box appears, not one per write.
    QCOMPARE(TestSupport::recorded().messageBoxes, QStringList{QStringLiteral("Sorry, 'Save Preferences' error")});
    // The failed save leaves the link in place rather than replacing it with a new file, and the
    // file set aside keeps its bytes.
    QVERIFY(QFileInfo(file).isSymLink());
    QFile aside(file + QStringLiteral(".aside"));
    QVERIFY(aside.open(QIODevice::ReadOnly));
    QCOMPARE(aside.readAll(), before);
  }
};

VETRANO_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
