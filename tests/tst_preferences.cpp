#include "PreferencesFile.h"
#include "TestSupport.h"

#include "framework/Dictionary.h"
#include "prefs/MVGlobals.h"
#include "prefs/MVPreferences.h"
#include "prefs/XMLDictionary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QStringEncoder>

#include <csignal>
#include <cstring>
#include <functional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

void writePrefs(const QByteArray& bytes) {
  QFile file(PreferencesFile::path());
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
// Stands for the message that names the kept copy of an unreadable file.
const QString kKeptMessage = QStringLiteral("<kept>");

// The copies of unreadable files kept in the preferences folder, oldest name first.
QStringList keptCopies() {
  return QDir(TestSupport::configFolder())
      .entryList({QStringLiteral("example.morvane.Vetrano.plist.unreadable-*")},
                 QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Makes at path what kind names: a named pipe, a socket, a folder, or a link to one of those or
// to a device.
bool makeSpecialFile(const QString& kind, const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  const QString target = path + QStringLiteral(".target");
  if (kind == QLatin1String("named pipe"))
    return ::mkfifo(name.constData(), 0600) == 0;
  if (kind == QLatin1String("folder"))
    return QDir().mkdir(path);
  if (kind == QLatin1String("socket")) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(name.size()) >= sizeof address.sun_path)
      return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
      ::close(fd);
    return bound;
  }
  if (kind == QLatin1String("link to a named pipe"))
    return makeSpecialFile(QStringLiteral("named pipe"), target) && QFile::link(target, path);
  if (kind == QLatin1String("link to a device"))
    return QFile::link(QStringLiteral("/dev/null"), path);
  return false;
}

QByteArray contents(const QString& name) {
  QFile file(TestSupport::configFolder() + u'/' + name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString keptMessage(const QString& name) {
  return QStringLiteral("Sorry, couldn't read your preferences file. It has been kept as \"") +
         TestSupport::configFolder() + u'/' + name + QStringLiteral("\".");
}

}  // namespace

class TestPreferences : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init();
  void startUp_data();
  void startUp();
  void startUpWithAnUnreadableFile();
  void laterWritesKeepAnUnreadableFile();
  void keptCopiesAreNeverOverwritten();
  void aByteThatIsNotUtf8KeepsTheFile();
  void encodings_data();
  void encodings();
  void aPathThatIsNotARegularFile_data();
  void aPathThatIsNotARegularFile();
  void firstRunWritesTheDebuggerDefaults();
  void missingKeyGivesTheSentinel();
  void carriageReturnKeysSurviveARestart();
  void twoStoreObjectsShareOneFile();
  void setDefaultPropertyLeavesAPresentKeyAlone();
  void failedSavesAreToldOnce_data();
  void failedSavesAreToldOnce();
  void missingPreferencesFolder();
};

void TestPreferences::init() {
  QDir folder(TestSupport::configFolder());
  // Pipes, sockets and folders too.
  for (const QFileInfo& entry :
       folder.entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
    const bool folderItself = entry.isDir() && !entry.isSymLink();
    QVERIFY(folderItself ? QDir(entry.filePath()).removeRecursively() : folder.remove(entry.fileName()));
  }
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
  QTest::newRow("date as plist tools write it")
      << true << compact(entry + QStringLiteral("<key>d</key><date>2026-12-12T14:05:00Z</date>")) << QStringList()
      << QByteArray() << "v";
  // A file the store cannot read is kept aside before a new one replaces it.
  QTest::newRow("empty file") << true << QByteArray() << QStringList{kKeptMessage} << empty << notFound;
  QTest::newRow("syntax error") << true << compact(entry).chopped(3) << QStringList{kKeptMessage} << empty
                                << notFound;
  QTest::newRow("text after the root") << true << compact(entry) + "\nkey = value\n" << QStringList{kKeptMessage}
                                       << empty << notFound;
  QTest::newRow("undefined entity") << true << compact(QStringLiteral("<key>k</key><string>&eacute;</string>"))
                                    << QStringList{kKeptMessage} << empty << notFound;
  QTest::newRow("version 1.1") << true << compact(entry, QStringLiteral(" version=\"1.1\""))
                               << QStringList{kKeptMessage} << empty << notFound;
  QTest::newRow("first element array")
      << true << QByteArray("<plist version=\"1.0\"><array/><dict><key>k</key><string>v</string></dict></plist>")
      << QStringList{kKeptMessage} << empty << notFound;
  QTest::newRow("plist without element child")
      << true << QByteArray("<plist version=\"1.0\">\n<!-- nothing -->\n</plist>")
      << QStringList{kLoadError, kKeptMessage} << empty << notFound;
  QTest::newRow("unreadable date keeps what came before")
      << true << compact(entry + QStringLiteral("<key>d</key><date>someday</date><key>after</key><true/>"))
      << QStringList{kLoadError, kKeptMessage} << plistFile({{"k", "v"}}) << "v";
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
  QCOMPARE(PreferencesFile::bytes(), after.isEmpty() ? initial : after);
  QCOMPARE(store.GetProperty(QStringLiteral("k")).StringValue(), value);

  const bool kept = messages.contains(kKeptMessage);
  QCOMPARE(keptCopies().size(), kept ? 1 : 0);
  if (kept) {
    QCOMPARE(contents(keptCopies().first()), initial);
    messages.replace(messages.indexOf(kKeptMessage), keptMessage(keptCopies().first()));
  }
  QCOMPARE(TestSupport::recorded().messageBoxes, messages);
}

void TestPreferences::startUpWithAnUnreadableFile() {
  const QByteArray handEdited = compact(QStringLiteral("<key>kPrefDebugMode</key><string>p</string>")) + "<!-- x";
  writePrefs(handEdited);
  App()->Init();

  // Told once, by the first store object; the second reads the new file.
  QCOMPARE(keptCopies().size(), 1);
  QCOMPARE(contents(keptCopies().first()), handEdited);
  QCOMPARE(TestSupport::recorded().messageBoxes, QStringList{keptMessage(keptCopies().first())});
  QVERIFY(MVGlobals::thePreferences->HasProperty(kPrefDebugMode));
  QCOMPARE(App()->thePreferences->GetProperty(kPrefDebugMode).StringValue(), QStringLiteral("a"));
}

void TestPreferences::laterWritesKeepAnUnreadableFile() {
  MVPreferences app;
  app.Constructor();
  MVAppPreferences dialog;
  dialog.Constructor();
  app.SetProperty(kPrefDebugMode, QStringLiteral("p"));
  dialog.SetProperty(kPrefUseGrowl, true);

  // The user breaks the file while the application runs. Reading does not touch it.
  QByteArray broken = PreferencesFile::bytes();
  broken.replace("<true/>", "<true>");
  writePrefs(broken);
  QVERIFY(app.HasProperty(kPrefDebugMode));
  QCOMPARE(PreferencesFile::bytes(), broken);
  QVERIFY(keptCopies().isEmpty());

  // A write keeps it first; the new file holds what memory holds.
  app.SetProperty(QStringLiteral("k"), QStringLiteral("v"));
  QCOMPARE(keptCopies().size(), 1);
  QCOMPARE(contents(keptCopies().first()), broken);
  QCOMPARE(TestSupport::recorded().messageBoxes, QStringList{keptMessage(keptCopies().first())});
  QCOMPARE(PreferencesFile::bytes(), plistFile({{kPrefDebugMode, "p"}, {"k", "v"}}));

  // A file that fails part-way is kept as well: the entries after the error, written through
  // the other object, are not in memory, and the copy holds them.
  TestSupport::recorded().clear();
  dialog.SetProperty(kPrefUseGrowl, false);
  QByteArray partly = PreferencesFile::bytes();
  QVERIFY(partly.indexOf("<string>p</string>") < partly.indexOf("<key>useGrowl</key>"));
  partly.replace("<string>p</string>", "<date>never</date>");
  writePrefs(partly);
  app.SetProperty(QStringLiteral("other"), 1);
  QCOMPARE(keptCopies().size(), 2);
  QCOMPARE(contents(keptCopies().last()), partly);
  QCOMPARE(TestSupport::recorded().messageBoxes, QStringList({kLoadError, keptMessage(keptCopies().last())}));
  QCOMPARE(PreferencesFile::bytes(), plistFile({{kPrefDebugMode, "p"}, {"k", "v"}, {"other", 1}}));
}

void TestPreferences::keptCopiesAreNeverOverwritten() {
  // Copies for the coming minute's time stamps are there already.
  const QDateTime now = QDateTime::currentDateTime();
  QStringList earlier;
  for (int second = 0; second < 60; ++second) {
    earlier << QStringLiteral("example.morvane.Vetrano.plist.unreadable-") +
                   now.addSecs(second).toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QFile file(TestSupport::configFolder() + u'/' + earlier.last());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(earlier.last().toUtf8());
  }
  writePrefs("not a plist");
  MVPreferences store;
  store.Constructor();

  const QStringList copies = keptCopies();
  QCOMPARE(copies.size(), 61);
  for (const QString& name : earlier)
    QCOMPARE(contents(name), name.toUtf8());
  const QStringList added = QSet<QString>(copies.begin(), copies.end())
                                .subtract(QSet<QString>(earlier.begin(), earlier.end()))
                                .values();
  QCOMPARE(added.size(), 1);
  QVERIFY(added.first().endsWith(QStringLiteral("-2")));
  QCOMPARE(contents(added.first()), QByteArray("not a plist"));
}

// A hand edit leaves one Latin-1 byte in a value that the application does not use. The next
// write must neither garble the other values nor lose the edited file.
void TestPreferences::aByteThatIsNotUtf8KeepsTheFile() {
  const QString sweet = QStringLiteral("s\u00fc\u00df\u20ac");
  MVPreferences store;
  store.Constructor();
  store.SetProperty(QStringLiteral("s"), sweet);
  QByteArray edited = PreferencesFile::bytes();
  edited.replace("</dict>", "\t<key>note</key>\n\t<string>caf\xe9</string>\n</dict>");
  writePrefs(edited);

  store.SetProperty(kPrefDebugMode, QStringLiteral("p"));
  QCOMPARE(PreferencesFile::bytes(), plistFile({{"s", sweet}, {kPrefDebugMode, "p"}}));
  QCOMPARE(keptCopies().size(), 1);
  QCOMPARE(contents(keptCopies().first()), edited);
  QCOMPARE(TestSupport::recorded().messageBoxes, QStringList{keptMessage(keptCopies().first())});
  QCOMPARE(store.GetProperty(QStringLiteral("s")).StringValue(), sweet);

  // At start-up the same: the file is kept and the new one holds no garbled text.
  TestSupport::recorded().clear();
  writePrefs(edited);
  MVPreferences restarted;
  restarted.Constructor();
  QCOMPARE(keptCopies().size(), 2);
  QCOMPARE(contents(keptCopies().last()), edited);
  QCOMPARE(PreferencesFile::bytes(), plistFile({}));
  QCOMPARE(TestSupport::recorded().messageBoxes, QStringList{keptMessage(keptCopies().last())});
}

void TestPreferences::encodings_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QString>("read");  // of the key "u"; null: the file is refused

  // A file declaring the encoding, its markup in wire (with a byte-order mark when asked), and
  // the value's own bytes as they stand; tail follows the root.
  const auto file = [](const char* declared, const QByteArray& value, const char* wire = "UTF-8", bool bom = false,
                       const QByteArray& tail = {}) {
    const QString head = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n"
                                        "<plist version=\"1.0\"><dict><key>u</key><string>")
                             .arg(QLatin1String(declared));
    QStringEncoder encoder(wire, bom ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
    QByteArray bytes = encoder.encode(head);
    bytes += value;
    bytes += QStringEncoder(wire).encode(QStringLiteral("</string></dict></plist>\n"));
    return bytes + tail;
  };
  const QString refused;

  QTest::newRow("UTF-8") << file("UTF-8", "caf\xc3\xa9") << QStringLiteral("caf\u00e9");
  QTest::newRow("UTF-8, a Latin-1 byte") << file("UTF-8", "caf\xe9") << refused;
  QTest::newRow("UTF-8, a replacement character the file holds")
      << file("UTF-8", "\xef\xbf\xbd") << QStringLiteral("\ufffd");
  QTest::newRow("US-ASCII") << file("US-ASCII", "http://localhost/cafe/index.php")
                            << QStringLiteral("http://localhost/cafe/index.php");
  QTest::newRow("US-ASCII, a UTF-8 letter")
      << file("US-ASCII", "http://localhost/caf\xc3\xa9/index.php") << refused;
  // Every byte is a character in these two: bytes meant as UTF-8 come back as they were
  // declared, and so do the bytes that name no letter.
  QTest::newRow("ISO-8859-1") << file("ISO-8859-1", "caf\xe9") << QStringLiteral("caf\u00e9");
  QTest::newRow("ISO-8859-1, UTF-8 bytes") << file("ISO-8859-1", "caf\xc3\xa9") << QStringLiteral("caf\u00c3\u00a9");
  QTest::newRow("windows-1252") << file("windows-1252", "5 \x80") << QStringLiteral("5 \u20ac");
  QTest::newRow("windows-1252, a byte without a letter") << file("windows-1252", "\x81") << QStringLiteral("\u0081");
  QTest::newRow("ISO-8859-8") << file("ISO-8859-8", "\xf9\xec\xe5\xed") << QStringLiteral("\u05e9\u05dc\u05d5\u05dd");
  QTest::newRow("ISO-8859-8, an unassigned byte") << file("ISO-8859-8", "a\xfb") << refused;
  QTest::newRow("UTF-16 with a byte-order mark")
      << file("UTF-16", QByteArray("\xe9\0", 2), "UTF-16LE", true) << QStringLiteral("\u00e9");
  QTest::newRow("UTF-16 with a byte-order mark, a lone surrogate")
      << file("UTF-16", QByteArray("\0\xd8x\0", 4), "UTF-16LE", true) << refused;
  QTest::newRow("UTF-16 without a byte-order mark")
      << file("UTF-16", QByteArray("\0\xe9", 2), "UTF-16BE") << QStringLiteral("\u00e9");
  QTest::newRow("UTF-16 without a byte-order mark, a lone surrogate")
      << file("UTF-16", QByteArray("\xdc\0", 2), "UTF-16BE") << refused;
  QTest::newRow("Shift_JIS") << file("Shift_JIS", "\x93\xfa\x96\x7b") << QStringLiteral("\u65e5\u672c");
  QTest::newRow("Shift_JIS, a lead byte without its trail") << file("Shift_JIS", "\x93") << refused;
  QTest::newRow("Shift_JIS, an unassigned byte") << file("Shift_JIS", "\xa0") << refused;
  // A character the encoding writes otherwise would not come back as it stands.
  QTest::newRow("Shift_JIS, the second code of a character") << file("Shift_JIS", "\x87\x90") << refused;
  // A decoder that says nothing of a sequence cut short at the end.
  QTest::newRow("SCSU, a quote cut short") << file("SCSU", "x", "UTF-8", false, "\x0f") << refused;
}

// A file is read in the encoding it names only when its bytes are that text exactly; any other
// file is kept aside as an unreadable one is, so no write puts a character the file did not hold.
void TestPreferences::encodings() {
  QFETCH(QByteArray, file);
  QFETCH(QString, read);
  writePrefs(file);
  MVPreferences store;
  store.Constructor();
  // A write follows at every start-up (the debugger's defaults).
  store.SetProperty(QStringLiteral("other"), QStringLiteral("1"));

  if (read.isNull()) {
    QCOMPARE(keptCopies().size(), 1);
    QCOMPARE(contents(keptCopies().first()), file);
    QCOMPARE(TestSupport::recorded().messageBoxes, QStringList{keptMessage(keptCopies().first())});
    QCOMPARE(PreferencesFile::bytes(), plistFile({{"other", "1"}}));
  } else {
    QCOMPARE(keptCopies(), QStringList());
    QCOMPARE(TestSupport::recorded().messageBoxes, QStringList());
    QCOMPARE(store.GetProperty(QStringLiteral("u")).StringValue(), read);
    QCOMPARE(PreferencesFile::value(QStringLiteral("u")), read);
  }
}

void TestPreferences::aPathThatIsNotARegularFile_data() {
  QTest::addColumn<QString>("kind");
  for (const char* kind : {"named pipe", "link to a named pipe", "socket", "link to a device", "folder"})
    QTest::newRow(kind) << kind;
}

// Whatever stands at the file's path is never waited on: anything but a regular file counts as
// unreadable, is moved aside as it is (a link as the link), and a new file takes its place.
void TestPreferences::aPathThatIsNotARegularFile() {
  QFETCH(QString, kind);
  QVERIFY(makeSpecialFile(kind, PreferencesFile::path()));
  const bool link = QFileInfo(PreferencesFile::path()).isSymLink();
  const bool folder = QFileInfo(PreferencesFile::path()).isDir();
  // A store that waits on the path ends this run rather than holding it up.
  alarm(60);
  auto disarm = qScopeGuard([] { alarm(0); });

  MVPreferences store;
  store.Constructor();
  QCOMPARE(PreferencesFile::bytes(), plistFile({}));
  QVERIFY(QFileInfo(PreferencesFile::path()).isFile());
  QCOMPARE(keptCopies().size(), 1);
  const QFileInfo kept(TestSupport::configFolder() + u'/' + keptCopies().first());
  QCOMPARE(kept.isSymLink(), link);
  QCOMPARE(kept.isDir(), folder);
  QCOMPARE(TestSupport::recorded().messageBoxes, QStringList{keptMessage(keptCopies().first())});

  // One that comes in the file's place later takes the same road at the next write.
  TestSupport::recorded().clear();
  store.SetProperty(QStringLiteral("k"), QStringLiteral("v"));
  QVERIFY(QFile::remove(PreferencesFile::path()));
  QVERIFY(makeSpecialFile(QStringLiteral("named pipe"), PreferencesFile::path()));
  store.SetProperty(QStringLiteral("k2"), QStringLiteral("v2"));
  QCOMPARE(PreferencesFile::bytes(), plistFile({{"k", "v"}, {"k2", "v2"}}));
  QCOMPARE(keptCopies().size(), 2);
  QCOMPARE(TestSupport::recorded().messageBoxes.size(), 1);

  // A save that meets one without a read before it replaces it, and does not wait on it either.
  QVERIFY(QFile::remove(PreferencesFile::path()));
  QVERIFY(makeSpecialFile(QStringLiteral("named pipe"), PreferencesFile::path()));
  QVERIFY(store.Save());
  QCOMPARE(PreferencesFile::bytes(), plistFile({{"k", "v"}, {"k2", "v2"}}));
}

void TestPreferences::firstRunWritesTheDebuggerDefaults() {
  App()->Init();
  QVERIFY(App()->thePreferences);
  QVERIFY(MVGlobals::thePreferences);
  QCOMPARE(TestSupport::recorded().messageBoxes, QStringList());

  const std::shared_ptr<Dictionary> inFile = PreferencesFile::entries();
  QVERIFY(inFile);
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
  QVERIFY(PreferencesFile::bytes().contains("<key>kPrefActiveListenPort&#13;</key>"));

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
  QCOMPARE(PreferencesFile::bytes(), plistFile({{kPrefUseGrowl, false}, {kPrefDebugMode, "p"}}));
  QCOMPARE(dialog.GetProperty(kPrefDebugMode).StringValue(), QStringLiteral("- not found - "));

  // A key removed from the file behind the stores' backs comes back with the next write.
  writePrefs(compact(QStringLiteral("<key>useGrowl</key><true/>")));
  app.SetProperty(QStringLiteral("other"), 1);
  QCOMPARE(PreferencesFile::bytes(), plistFile({{kPrefUseGrowl, true}, {kPrefDebugMode, "p"}, {"other", 1}}));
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
  QCOMPARE(PreferencesFile::bytes(), handMade);

  store.SetDefaultProperty(QStringLiteral("new"), QStringLiteral("default"));
  QCOMPARE(PreferencesFile::bytes(), plistFile({{"k", "file"}, {"new", "default"}}));
}

void TestPreferences::failedSavesAreToldOnce_data() {
  QTest::addColumn<QString>("failure");
  QTest::newRow("full disk") << "full disk";
  QTest::newRow("read-only folder") << "read-only folder";
  QTest::newRow("link into a missing folder") << "link into a missing folder";
}

// A save that cannot be written leaves the file as it was and is told once, however many writes
// fail after it; a save that succeeds again clears that, and the next failure is told again.
void TestPreferences::failedSavesAreToldOnce() {
  QFETCH(QString, failure);
  const QString link = PreferencesFile::path();
  const QString folder = TestSupport::configFolder();
  std::function<void()> fail;
  std::function<void()> lift;
  if (failure == QLatin1String("full disk")) {
    // A file-size limit makes the write fail part-way, as a full disk would.
    static rlimit original{};
    static void (*previousHandler)(int) = SIG_DFL;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &original), 0);
    fail = [] {
      previousHandler = std::signal(SIGXFSZ, SIG_IGN);
      rlimit limited = original;
      limited.rlim_cur = 4096;
      setrlimit(RLIMIT_FSIZE, &limited);
    };
    lift = [] {
      setrlimit(RLIMIT_FSIZE, &original);
      std::signal(SIGXFSZ, previousHandler);
    };
  } else if (failure == QLatin1String("read-only folder")) {
    if (geteuid() == 0)
      QSKIP("the superuser writes into a read-only folder");
    fail = [folder] { QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner); };
    lift = [folder] { QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); };
  } else {
    fail = [link, folder] {
      QFile::remove(link);
      QFile::link(folder + QStringLiteral("/missing/Vetrano.plist"), link);
    };
    lift = [link] { QFile::remove(link); };
  }
  auto lifted = qScopeGuard([&lift] { lift(); });
  const QString saveError = QStringLiteral("Sorry, 'Save Preferences' error");

  MVPreferences store;
  store.Constructor();
  store.SetProperty(QStringLiteral("k"), QStringLiteral("old"));
  const QByteArray before = PreferencesFile::bytes();
  fail();
  store.SetProperty(QStringLiteral("big"), QString(100000, u'x'));
  store.SetProperty(kPrefActiveListenPort, QStringLiteral("9000"));
  for (int move = 1; move <= 20; ++move)
    store.SetProperty(kPrefWindowPositionPrefix + kWindowPostfixMainDebug, QStringLiteral("%1,100").arg(move));
  QVERIFY(!store.Save());
  QCOMPARE(TestSupport::recorded().messageBoxes, QStringList{saveError});
  QCOMPARE(store.GetProperty(kPrefActiveListenPort).StringValue(), QStringLiteral("9000"));
  if (failure == QLatin1String("link into a missing folder")) {
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/missing")));
  } else {
    QCOMPARE(PreferencesFile::bytes(), before);
  }
  QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden), QStringList{MVPreferences::kFileName});

  // Once the cause is gone, the next write holds everything, and says nothing.
  lift();
  store.SetProperty(QStringLiteral("after"), QStringLiteral("1"));
  QCOMPARE(TestSupport::recorded().messageBoxes, QStringList{saveError});
  QCOMPARE(PreferencesFile::value(kPrefActiveListenPort), QStringLiteral("9000"));
  QCOMPARE(PreferencesFile::value(kPrefWindowPositionPrefix + kWindowPostfixMainDebug), QStringLiteral("20,100"));

  // The next failure is told again.
  fail();
  store.SetProperty(QStringLiteral("again"), QStringLiteral("1"));
  store.SetProperty(QStringLiteral("again"), QStringLiteral("2"));
  QCOMPARE(TestSupport::recorded().messageBoxes, QStringList(2, saveError));
}

void TestPreferences::missingPreferencesFolder() {
  MVPreferences store;
  store.Constructor();
  const QByteArray config = qgetenv("XDG_CONFIG_HOME");
  // A folder below a plain file can never be made.
  qputenv("XDG_CONFIG_HOME", PreferencesFile::path().toUtf8() + "/below");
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
