#include "TestSupport.h"

#include "framework/Dictionary.h"
#include "prefs/MVGlobals.h"
#include "prefs/MVPreferences.h"
#include "prefs/XMLDictionary.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/resource.h>

namespace {

QString prefsPath() { return TestSupport::configFolder() + QStringLiteral("/example.morvane.Vetrano.plist"); }

QByteArray readPrefs() {
  QFile file(prefsPath());
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writePrefs(const QByteArray& bytes) {
  QFile file(prefsPath());
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(file.write(bytes), bytes.size());
}

// The file the store writes for the given entries.
QByteArray plistFile(std::initializer_list<std::pair<QString, Variant>> entries) {
  auto d = std::make_shared<Dictionary>();
  for (const auto& [key, value] : entries)
    d->SetValue(key, value);
  return XMLDictionary::ExportXMLString(d, true).toUtf8();
}

QByteArray compact(const QString& entries, const QString& rootAttributes = QStringLiteral(" version=\"1.0\"")) {
  return (QStringLiteral("<?xml version=\"1.0\"?><plist") + rootAttributes + QStringLiteral("><dict>") + entries +
          QStringLiteral("</dict></plist>"))
      .toUtf8();
}

const QString kLoadError = QStringLiteral("Sorry, 'Load Preferences' error");

}  // namespace

class TestPreferences : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init();
  void startUp_data();
  void startUp();
  void firstRunWritesTheDebuggerDefaults();
  void missingKeyGivesTheSentinel();
  void carriageReturnKeysSurviveARestart();
  void twoStoreObjectsShareOneFile();
  void setDefaultPropertyLeavesAPresentKeyAlone();
  void failedSaveLeavesTheOldFile();
  void missingPreferencesFolder();
};

void TestPreferences::init() {
  QFile::remove(prefsPath());
  TestSupport::recorded().clear();
}

void TestPreferences::startUp_data() {
  QTest::addColumn<bool>("exists");
  QTest::addColumn<QByteArray>("initial");
  QTest::addColumn<QStringList>("messages");
  QTest::addColumn<QByteArray>("after");  // empty: the file stays as it was
  QTest::addColumn<QString>("value");     // of the key "k"

  const QString entry = QStringLiteral("<key>k</key><string>v</string>");
  const QByteArray empty = plistFile({});
  const QString notFound = QStringLiteral("- not found - ");
  QTest::newRow("no file") << false << QByteArray() << QStringList() << empty << notFound;
  QTest::newRow("accepted file") << true << compact(entry) << QStringList() << QByteArray() << "v";
  QTest::newRow("version missing") << true << compact(entry, {}) << QStringList() << QByteArray() << "v";
  QTest::newRow("empty file") << true << QByteArray() << QStringList() << empty << notFound;
  QTest::newRow("syntax error") << true << compact(entry).chopped(3) << QStringList() << empty << notFound;
  QTest::newRow("version 1.1") << true << compact(entry, QStringLiteral(" version=\"1.1\"")) << QStringList()
                               << empty << notFound;
  QTest::newRow("first element array")
      << true << QByteArray("<plist version=\"1.0\"><array/><dict><key>k</key><string>v</string></dict></plist>")
      << QStringList() << empty << notFound;
  QTest::newRow("plist without element child")
      << true << QByteArray("<plist version=\"1.0\">\n<!-- nothing -->\n</plist>") << QStringList{kLoadError}
      << empty << notFound;
  QTest::newRow("unreadable date keeps what came before")
      << true << compact(entry + QStringLiteral("<key>d</key><date>someday</date>")) << QStringList{kLoadError}
      << plistFile({{"k", "v"}}) << "v";
}

void TestPreferences::startUp() {
  QFETCH(bool, exists);
  QFETCH(QByteArray, initial);
  QFETCH(QStringList, messages);
  QFETCH(QByteArray, after);
  QFETCH(QString, value);
  if (exists)
    writePrefs(initial);

  MVPreferences store;
  store.Constructor();
  QCOMPARE(TestSupport::recorded().messageBoxes, messages);
  QCOMPARE(readPrefs(), after.isEmpty() ? initial : after);
  QCOMPARE(store.GetProperty(QStringLiteral("k")).StringValue(), value);
}

void TestPreferences::firstRunWritesTheDebuggerDefaults() {
  App()->Init();
  QVERIFY(App()->thePreferences);
  QVERIFY(MVGlobals::thePreferences);
  QCOMPARE(TestSupport::recorded().messageBoxes, QStringList());

  auto inFile = std::make_shared<Dictionary>();
  QVERIFY(XMLDictionary::LoadXML(inFile, FolderItem(prefsPath())));
  QCOMPARE(inFile->Count(), 4);
  QCOMPARE(inFile->Key(0), QStringLiteral("kPrefDebugMode"));
  QCOMPARE(inFile->Key(1), QStringLiteral("kPrefDebugPassiveURL\r"));
  QCOMPARE(inFile->Key(2), QStringLiteral("kPrefActiveListenPort\r"));
  QCOMPARE(inFile->Key(3), QStringLiteral("kPrefDebugPassiveSecret"));
  QCOMPARE(inFile->ValueAt(0).StringValue(), QStringLiteral("a"));
  QVERIFY(inFile->ValueAt(1).StringValue().endsWith(QStringLiteral("/ZORorirovi.inc.php")));
  QCOMPARE(inFile->ValueAt(2).StringValue(), QStringLiteral("8881"));
  QCOMPARE(inFile->ValueAt(3).StringValue(), QStringLiteral("quib"));
}

void TestPreferences::missingKeyGivesTheSentinel() {
  MVPreferences store;
  store.Constructor();
  const Variant value = store.GetProperty(QStringLiteral("never written"));
  QCOMPARE(value.GetType(), Variant::Type::String);
  QCOMPARE(value.StringValue(), QStringLiteral("- not found - "));
  QCOMPARE(value.StringValue().size(), 14);
  QVERIFY(!store.HasProperty(QStringLiteral("never written")));
}

void TestPreferences::carriageReturnKeysSurviveARestart() {
  const QStringList keys = {kPrefActiveListenPort, kPrefDebugPassiveURL,
                            kPrefWindowPositionPrefix + kWindowPostfixDataInspector,
                            kPrefWindowSizePrefix + kWindowPostfixDataInspector};
  {
    MVPreferences store;
    store.Constructor();
    for (const QString& key : keys)
      store.SetProperty(key, QStringLiteral("value of ") + key);
  }
  QVERIFY(readPrefs().contains("<key>kPrefActiveListenPort&#13;</key>"));

  MVPreferences restarted;
  restarted.Constructor();
  for (const QString& key : keys)
    QCOMPARE(restarted.GetProperty(key).StringValue(), QStringLiteral("value of ") + key);
  QVERIFY(!restarted.HasProperty(QStringLiteral("kPrefActiveListenPort")));
  QVERIFY(!restarted.HasProperty(QStringLiteral("kPrefActiveListenPort\n")));
  QCOMPARE(TestSupport::recorded().messageBoxes, QStringList());
}

void TestPreferences::twoStoreObjectsShareOneFile() {
  MVPreferences app;
  app.Constructor();
  MVAppPreferences dialog;
  dialog.Constructor();

  dialog.SetProperty(kPrefUseGrowl, true);
  QCOMPARE(app.GetProperty(kPrefUseGrowl).StringValue(), QStringLiteral("- not found - "));
  QVERIFY(app.HasProperty(kPrefUseGrowl));
  QCOMPARE(app.GetProperty(kPrefUseGrowl), Variant(true));

  // A write through one object keeps what the other has saved.
  dialog.SetProperty(kPrefUseGrowl, false);
  app.SetProperty(kPrefDebugMode, QStringLiteral("p"));
  QCOMPARE(readPrefs(), plistFile({{kPrefUseGrowl, false}, {kPrefDebugMode, "p"}}));
  QCOMPARE(dialog.GetProperty(kPrefDebugMode).StringValue(), QStringLiteral("- not found - "));

  // A key removed from the file behind the stores' backs comes back with the next write.
  writePrefs(compact(QStringLiteral("<key>useGrowl</key><true/>")));
  app.SetProperty(QStringLiteral("other"), 1);
  QCOMPARE(readPrefs(), plistFile({{kPrefUseGrowl, true}, {kPrefDebugMode, "p"}, {"other", 1}}));
}

void TestPreferences::setDefaultPropertyLeavesAPresentKeyAlone() {
  MVPreferences store;
  store.Constructor();
  store.SetProperty(QStringLiteral("k"), QStringLiteral("memory"));
  // Another writer changed the key; the hand-made layout shows whether the file is rewritten.
  const QByteArray handMade = compact(QStringLiteral("<key>k</key><string>file</string>"));
  writePrefs(handMade);

  store.SetDefaultProperty(QStringLiteral("k"), QStringLiteral("default"));
  QCOMPARE(store.GetProperty(QStringLiteral("k")).StringValue(), QStringLiteral("file"));
  QCOMPARE(readPrefs(), handMade);

  store.SetDefaultProperty(QStringLiteral("new"), QStringLiteral("default"));
  QCOMPARE(readPrefs(), plistFile({{"k", "file"}, {"new", "default"}}));
}

void TestPreferences::failedSaveLeavesTheOldFile() {
  MVPreferences store;
  store.Constructor();
  store.SetProperty(QStringLiteral("k"), QStringLiteral("old"));
  const QByteArray before = readPrefs();

  // A file-size limit makes the write fail part-way, as a full disk would.
  rlimit original{};
  QCOMPARE(getrlimit(RLIMIT_FSIZE, &original), 0);
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = original;
  limited.rlim_cur = 4096;
  QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
  store.SetProperty(QStringLiteral("big"), QString(100000, u'x'));
  const bool saved = store.Save();
  setrlimit(RLIMIT_FSIZE, &original);
  std::signal(SIGXFSZ, previousHandler);

  QVERIFY(!saved);
  QCOMPARE(readPrefs(), before);
  QCOMPARE(store.GetProperty(QStringLiteral("big")).StringValue().size(), 100000);
  QCOMPARE(TestSupport::recorded().messageBoxes, QStringList());
  QCOMPARE(QDir(TestSupport::configFolder()).entryList(QDir::Files),
           QStringList{QStringLiteral("example.morvane.Vetrano.plist")});
}

void TestPreferences::missingPreferencesFolder() {
  MVPreferences store;
  store.Constructor();
  const QByteArray config = qgetenv("XDG_CONFIG_HOME");
  // A folder below a plain file can never be made.
  qputenv("XDG_CONFIG_HOME", prefsPath().toUtf8() + "/below");
  TestSupport::recorded().clear();
  QVERIFY(!store.Load());
  QVERIFY(!store.Save());
  store.SetProperty(QStringLiteral("k"), QStringLiteral("in memory"));
  qputenv("XDG_CONFIG_HOME", config);

  const QString message = QStringLiteral("Sorry, couldn't find your preferences folder");
  QCOMPARE(TestSupport::recorded().messageBoxes, QStringList(4, message));
  QCOMPARE(store.GetProperty(QStringLiteral("k")).StringValue(), QStringLiteral("in memory"));
}

VETRANO_TEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
