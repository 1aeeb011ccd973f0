/*
 * Tests the preferences dialog and how the external notify tool is detected: the dialog's layout,
 * how its check box reads and writes the "useGrowl" entry of the preferences file, and which tool
 * output counts as the tool being present. Most tests point MVGrowl::SetTool at a small shell
 * script that FakeTools writes, with a time limit in milliseconds. They then open a new dialog and
 * check the file through storedUseGrowl, or check how often the script ran through its log. The
 * slots run in declaration order, and the first test needs the file still to lack the entry, which
 * initTestCase checks.
 */
#include "PreferencesFile.h"
#include "TestSupport.h"
#include "WindowTesting.h"

#include "prefs/MVGlobals.h"
#include "prefs/MVGrowl.h"
#include "prefs/MVPreferences.h"
#include "prefs/PrefsWindow.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cerrno>
#include <csignal>

namespace {

// "useGrowl" as the preferences file holds it: "absent", "true" or "false".
QString storedUseGrowl() {
  // A null result means the file could not be read. Each failure case returns its own word, so a
  // failed QCOMPARE shows which case happened.
  const std::shared_ptr<Dictionary> inFile = PreferencesFile::entries();
  if (!inFile)
    return QStringLiteral("unreadable");
  if (!inFile->HasKey(kPrefUseGrowl))
    return QStringLiteral("absent");
  const Variant value = inFile->Value(kPrefUseGrowl);
  if (value.GetType() != Variant::Type::Boolean)
    return QStringLiteral("not a Boolean");
  return value.BooleanValue() ? QStringLiteral("true") : QStringLiteral("false");
}

// Writes "useGrowl" through a store object of its own, as another part of the program would.
void storeUseGrowl(bool value) {
  // This store object is separate from any dialog: Constructor runs before SetProperty, and the
  // tests then open a new dialog and expect its box to match the value written here.
  MVPreferences other;
  other.Constructor();
  other.SetProperty(kPrefUseGrowl, Variant(value));
}

// Stand-ins for growlnotify, each a small script that logs its runs.
class FakeTools {
 public:
  FakeTools() {
    // A folder name that a shell would split: the tool must be started without one.
    QVERIFY(QDir(myDir.path()).mkpath(QStringLiteral("a b;c")));
  }

  // Writes an executable shell script named name into the split-prone folder. Its first command
  // appends one "run" line to the shared log, and then body runs. Returns an empty path when the
  // file can't be opened, and SetTool then gets that empty path as the tool.
  QString make(const QString& name, const QByteArray& body) {
    const QString path = myDir.filePath(QStringLiteral("a b;c/") + name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
      return {};
    file.write("#!/bin/sh\necho run >> '" + runLog().toUtf8() + "'\n" + body + "\n");
    file.close();
    // Sets read, write and execute for the owner only. Without the execute bit the tool could not
    // be started, and every detection would report it missing.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
  }

  // All scripts of one object share this log, so runs() counts starts of any of them. Each script
  // quotes the path in single quotes, so the blank and semicolon in the folder name do not split
  // it.
  QString runLog() const { return myDir.filePath(QStringLiteral("runs.log")); }

  // Counts newline characters, because each start appends exactly one line: three starts give 3,
  // and a log not yet written gives 0.
  int runs() const {
    QFile file(runLog());
    return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
  }

 private:
  // The temporary folder, the scripts and the log are removed together with the object, so each
  // test starts with an empty run count.
  QTemporaryDir myDir;
};

const QByteArray kGrowlAnswer =
    "if [ \"$1\" = \"-v\" ] && [ $# -eq 1 ]; then echo 'growlnotify 1.2.2 - http://growl.info'; "
    "echo 'Copyright 2004 The Growl Project'; fi";

// The name must match exactly, so the launch option box named "UseGrowlCheckBox1" is not matched.
QCheckBox* growlBox(QWidget* w) { return w->findChild<QCheckBox*>(QStringLiteral("UseGrowlCheckBox")); }

// Each call gives a dialog that asks the tool again, as toolAskedOncePerDialog counts.
// PrefsWindow(), by contrast, returns the dialog already open.
class PrefsWindow* freshDialog() { return WindowTesting::freshInstance(&PrefsWindow); }

void click(QWidget* dialog, const char* button) {
  QTest::mouseClick(dialog->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
  // A closing button leaves the dialog to be deleted later. Flushing the deferred deletes here
  // means the checks that follow see the dialog gone and the file as the dialog left it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

class TestPrefsWindow : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    MVGlobals::Init();
    // The next test relies on the file lacking the entry, so a leftover file fails here rather
    // than later.
    QCOMPARE(storedUseGrowl(), QStringLiteral("absent"));
  }
  void init() { TestSupport::recorded().clear(); }
  // An empty path with a zero limit sends MVGrowl back to its fixed tool location, which
  // missingToolIsNotFound relies on; every other test sets its own tool again.
  void cleanup() { MVGrowl::SetTool(QString(), 0); }

  // Runs first: the file has no "useGrowl" yet.
  void firstOpeningWritesTheDefault() {
    // No tool is set here, so detection uses the fixed location. The default is written as soon as
    // the dialog opens, before any button is pressed.
    class PrefsWindow* dialog = PrefsWindow();
    QCOMPARE(storedUseGrowl(), QStringLiteral("true"));
    QVERIFY(growlBox(dialog)->isChecked());
    click(dialog, "PushButton2");
    // Cancel leaves in place the default that was written when the dialog opened.
    QCOMPARE(storedUseGrowl(), QStringLiteral("true"));
  }

  void dialogAtOpening() {
    FakeTools tools;
    MVGrowl::SetTool(tools.make(QStringLiteral("growlnotify"), kGrowlAnswer), 5000);
    class PrefsWindow* dialog = freshDialog();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Preferences"));
    QCOMPARE(dialog->minimumSize(), QSize(541, 333));
    QCOMPARE(dialog->size(), QSize(541, 333));
    // Masking with Qt::WindowType_Mask compares only the window type and ignores hint flags.
    QCOMPARE(dialog->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    auto* tabs = dialog->findChild<QTabWidget*>(QStringLiteral("TabPanel1"));
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Launch"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Notifications"));
    QCOMPARE(tabs->currentIndex(), 0);
    auto* launch = dialog->findChild<QCheckBox*>(QStringLiteral("UseGrowlCheckBox1"));
    QCOMPARE(launch->text(), QStringLiteral("Switch to 'Listen' mode after Vetrano finished launching"));
    QVERIFY(launch->isEnabled() && !launch->isChecked());
    QCOMPARE(growlBox(dialog)->text(), QStringLiteral("Enable Growl"));
    QVERIFY(growlBox(dialog)->isEnabled());
    QVERIFY(dialog->findChild<QFrame*>(QStringLiteral("Separator1")));
    auto* text = dialog->findChild<QLabel*>(QStringLiteral("StaticText8"));
    auto* link = dialog->findChild<QLabel*>(QStringLiteral("StaticText9"));
    QCOMPARE(text->text(), QStringLiteral("To enable Growl, a global Mac OS X  notification system, you need to "
                                          "install Growl and growlnotify."));
    QCOMPARE(text->toolTip(), QStringLiteral("Using Growl, Pellicor opens a Growl notification window, as soon as "
                                             "a background report is ready."));
    QCOMPARE(text->palette().color(QPalette::WindowText), QColor(Qt::black));
    QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0, 128, 255));
    QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("PushButton1"))->text(), QStringLiteral("Save"));
    QVERIFY(dialog->findChild<QPushButton*>(QStringLiteral("PushButton1"))->isDefault());
    QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("PushButton2"))->text(), QStringLiteral("Cancel"));

    // Enlarged: the panel grows, the buttons keep to the bottom right corner, the notes to the
    // bottom, the check boxes to the top left.
    tabs->setCurrentIndex(1);
    // Offset from a widget's top left to the dialog's bottom right; it stays the same only for a
    // widget anchored to that corner.
    auto corner = [dialog](const QWidget* w) {
      return QPoint(dialog->width(), dialog->height()) - w->mapTo(dialog, QPoint(0, 0));
    };
    auto* save = dialog->findChild<QPushButton*>(QStringLiteral("PushButton1"));
    auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("PushButton2"));
    // Distance from a widget's bottom edge to the dialog's bottom edge; it stays the same only for
    // widgets anchored to the bottom.
    auto bottomGap = [dialog](const QWidget* w) { return dialog->height() - w->mapTo(dialog, QPoint(0, w->height())).y(); };
    const QPoint saveCorner = corner(save), cancelCorner = corner(cancel);
    const int textGap = bottomGap(text), linkGap = bottomGap(link);
    const QPoint boxAt = growlBox(dialog)->mapTo(dialog, QPoint(0, 0));
    const QSize tabsSize = tabs->size();
    const int textWidth = text->width();
    // Going from 541 x 333 to 800 x 500, the dialog grows by 259 x 167: the note text gains the
    // full 259 in width, and the tab panel gains both amounts.
    dialog->resize(800, 500);
    // QTRY_COMPARE retries, because the window system may apply the new size only after an event
    // round.
    QTRY_COMPARE(dialog->size(), QSize(800, 500));
    QCOMPARE(corner(save), saveCorner);
    QCOMPARE(corner(cancel), cancelCorner);
    QCOMPARE(bottomGap(text), textGap);
    QCOMPARE(bottomGap(link), linkGap);
    QCOMPARE(text->width(), textWidth + 259);
    QCOMPARE(growlBox(dialog)->mapTo(dialog, QPoint(0, 0)), boxAt);
    QCOMPARE(tabs->size(), tabsSize + QSize(259, 167));

    // The link opens exactly its own text.
    QTest::mouseClick(link, Qt::LeftButton);
    // init clears the recorded URLs, so exactly one entry here means the click opened exactly one
    // link.
    QCOMPARE(TestSupport::recorded().urls, QStringList{link->text()});
    QVERIFY(link->text().startsWith(QStringLiteral("http://")));
  }

  void saveStoresCancelDoesNot() {
    FakeTools tools;
    MVGrowl::SetTool(tools.make(QStringLiteral("growlnotify"), kGrowlAnswer), 5000);
    storeUseGrowl(true);
    class PrefsWindow* dialog = freshDialog();
    // The box is unchecked without saving, so Cancel must leave "true" in the file.
    growlBox(dialog)->setChecked(false);
    click(dialog, "PushButton2");
    QCOMPARE(storedUseGrowl(), QStringLiteral("true"));

    dialog = freshDialog();
    QVERIFY(growlBox(dialog)->isChecked());
    growlBox(dialog)->setChecked(false);
    click(dialog, "PushButton1");
    // Save writes the box state, so the next dialog starts from false.
    QCOMPARE(storedUseGrowl(), QStringLiteral("false"));

    // The close box stores nothing either.
    dialog = freshDialog();
    QVERIFY(!growlBox(dialog)->isChecked());
    growlBox(dialog)->setChecked(true);
    // Close() takes the close box path, which keeps the box change out of the file just as Cancel
    // does.
    dialog->Close();
    QCOMPARE(storedUseGrowl(), QStringLiteral("false"));
  }

  void returnSavesEscapeCancels() {
    FakeTools tools;
    MVGrowl::SetTool(tools.make(QStringLiteral("growlnotify"), kGrowlAnswer), 5000);
    storeUseGrowl(false);
    // The QPointer becomes null once the dialog is deleted, which shows that the key closed it.
    QPointer<class PrefsWindow> dialog = freshDialog();
    growlBox(dialog)->setChecked(true);
    // Escape acts as Cancel and Return acts as Save, the button that dialogAtOpening checks is the
    // default.
    QTest::keyClick(dialog, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialog.isNull());
    QCOMPARE(storedUseGrowl(), QStringLiteral("false"));

    dialog = freshDialog();
    growlBox(dialog)->setChecked(true);
    QTest::keyClick(dialog, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialog.isNull());
    QCOMPARE(storedUseGrowl(), QStringLiteral("true"));
  }

  void withoutTheToolTheBoxShowsTheStoredValue_data() {
    QTest::addColumn<bool>("stored");
    QTest::newRow("stored true") << true;
    QTest::newRow("stored false") << false;
  }

  void withoutTheToolTheBoxShowsTheStoredValue() {
    QFETCH(bool, stored);
    FakeTools tools;
    MVGrowl::SetTool(tools.make(QStringLiteral("not-growlnotify"), "echo 'usage: something else'"), 5000);
    storeUseGrowl(stored);
    class PrefsWindow* dialog = freshDialog();
    QVERIFY(!growlBox(dialog)->isEnabled());
    // Although disabled, the box shows the stored value, and Save writes that value back unchanged
    // for both data rows.
    QCOMPARE(growlBox(dialog)->isChecked(), stored);
    click(dialog, "PushButton1");
    QCOMPARE(storedUseGrowl(), stored ? QStringLiteral("true") : QStringLiteral("false"));
  }

  void launchOptionIsNotKept() {
    class PrefsWindow* dialog = freshDialog();
    dialog->findChild<QCheckBox*>(QStringLiteral("UseGrowlCheckBox1"))->setChecked(true);
    click(dialog, "PushButton1");
    dialog = freshDialog();
    // The launch option is not stored: after Save, a new dialog shows it unchecked again.
    QVERIFY(!dialog->findChild<QCheckBox*>(QStringLiteral("UseGrowlCheckBox1"))->isChecked());
  }

  void toolAskedOncePerDialog() {
    FakeTools tools;
    MVGrowl::SetTool(tools.make(QStringLiteral("growlnotify"), kGrowlAnswer), 5000);
    class PrefsWindow* dialog = freshDialog();
    QCOMPARE(tools.runs(), 1);
    // The menu command while the dialog is open brings the same one to the front.
    QCOMPARE(PrefsWindow(), dialog);
    QCOMPARE(tools.runs(), 1);
    freshDialog();
    QCOMPARE(tools.runs(), 2);
  }

  void growlDetection_data() {
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("available");
    QTest::newRow("answers with Copyright to -v") << kGrowlAnswer << true;
    QTest::newRow("Copyright anywhere in the output") << QByteArray("printf 'x\\n(c) Copyright'") << true;
    QTest::newRow("other output") << QByteArray("echo 'growlnotify 1.2.2'") << false;
    QTest::newRow("no output") << QByteArray("exit 0") << false;
    QTest::newRow("Copyright on the error output, failing") << QByteArray("echo 'Copyright' >&2; exit 3") << true;
    QTest::newRow("lower-case copyright") << QByteArray("echo 'copyright'") << false;
  }

  void growlDetection() {
    QFETCH(QByteArray, script);
    FakeTools tools;
    MVGrowl::SetTool(tools.make(QStringLiteral("growlnotify"), script), 5000);
    // Each data row starts the tool exactly once.
    QTEST(MVGrowl().IsGrowlAvailable(), "available");
    QCOMPARE(tools.runs(), 1);
  }

  void missingToolIsNotFound() {
    FakeTools tools;
    MVGrowl::SetTool(QDir(QDir::tempPath()).filePath(QStringLiteral("no-such-folder/growlnotify")), 5000);
    QVERIFY(!MVGrowl().IsGrowlAvailable());

    // Only the fixed place counts, not the search path.
    MVGrowl::SetTool(QString(), 0);
    // With an empty tool path, the fixed kToolPath is used. If a real tool sits there, the
    // search-path case can't be told apart, so the test skips.
    if (QFile::exists(MVGrowl::kToolPath))
      QSKIP("growlnotify is installed on this machine");
    const QString onPath = QFileInfo(tools.make(QStringLiteral("growlnotify"), kGrowlAnswer)).absolutePath();
    const QByteArray oldPath = qgetenv("PATH");
    // Puts the script's folder first on PATH, where any lookup through PATH would find the script.
    qputenv("PATH", onPath.toUtf8() + ':' + oldPath);
    const bool found = MVGrowl().IsGrowlAvailable();
    // PATH is restored before the checks, so a failing QVERIFY can't leave it changed for later
    // tests.
    qputenv("PATH", oldPath);
    QVERIFY(!found);
    // Zero runs shows the script on PATH was never started.
    QCOMPARE(tools.runs(), 0);
  }

  void hangingToolDoesNotFreeze() {
    FakeTools tools;
    const QString pidFile = tools.runLog() + QStringLiteral(".pid");
    // exec replaces the shell with sleep, so the pid written to the file is that of the sleeping
    // process the check later looks for.
    const QByteArray hang = "echo $$ > '" + pidFile.toUtf8() + "'; exec sleep 600";
    // The tool is gone when the question returns: it was stopped, not waited for. (Without a
    // pid file it was stopped before it got that far.)
    auto toolStopped = [&pidFile] {
      QFile file(pidFile);
      if (!file.open(QIODevice::ReadOnly))
        return true;
      const pid_t pid = pid_t(file.readAll().trimmed().toLongLong());
      // kill with signal 0 sends nothing; failing with ESRCH means the process no longer exists.
      return pid > 0 && ::kill(pid, 0) == -1 && errno == ESRCH;
    };

    MVGrowl::SetTool(tools.make(QStringLiteral("growlnotify"), "echo 'Copyright'; " + hang), 2000);
    int ticks = 0;
    QTimer ticker;
    // The timer fires only while the event loop runs, so a tick count above 0 shows the loop kept
    // turning during the wait.
    connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
    ticker.start(20);
    // What came before the limit still counts, and the event loop ran meanwhile.
    QVERIFY(MVGrowl().IsGrowlAvailable());
    QVERIFY(ticks > 0);
    QVERIFY(toolStopped());

    // Removing the first pid file keeps the second check from reading a process that is already
    // gone.
    QFile::remove(pidFile);
    MVGrowl::SetTool(tools.make(QStringLiteral("silent"), hang), 500);
    class PrefsWindow* dialog = freshDialog();
    QVERIFY(!growlBox(dialog)->isEnabled());
    QVERIFY(toolStopped());
  }
};

VETRANO_TEST_MAIN(TestPrefsWindow)
#include "tst_prefswindow.moc"
