/*
 * Checks the system profile text that MVTools::FillSystemData builds. The layout test matches the
 * text line by line against anchored regular expressions. The other tests pick single lines out by
 * their label and follow live state: the version fields, whether a menu bar exists, the object
 * count and the memory figure. profileLines reads the text afresh on each call, so every lookup
 * sees the state at that moment. The tests that set a default locale depend on cleanup restoring
 * the system locale. GroupedDecimal is also called directly, across several locales and both
 * qint64 limits.
 */
#include "TestSupport.h"

#include "SavedVersionRecord.h"

#include "framework/Platform.h"
#include "support/MVToolsSystemData.h"

#include <QMenuBar>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QSysInfo>

namespace {

QStringList profileLines() {
  const QString eol = Platform::EndOfLine();
  const QString text = MVTools::FillSystemData();
  if (!text.startsWith(eol) || !text.endsWith(eol))
    return {QStringLiteral("(does not start and end with a line end)")};
  // Because the text both starts and ends with a line end, the split yields an empty first part
  // and an empty last part. For example, eol + "A" + eol splits into "", "A", "". Only the last
  // part is dropped, and the leading "" then matches the first expected line.
  QStringList lines = text.split(eol);
  lines.removeLast();  // after the last line end
  return lines;
}

QString lineStartingWith(const QString& label) {
  for (const QString& line : profileLines())
    if (line.startsWith(label))
      return line;
  // With no matching label the result is empty, so the caller's comparison fails and shows an
  // empty actual value.
  return {};
}

}  // namespace

class TestSystemProfile : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void cleanup() { QLocale::setDefault(QLocale::system()); }

  void layout() {
    // US English fixes "Region Code : US", "App Locale : EN" and comma grouping in Memory Used,
    // the values the expected list assumes.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const Application* app = Application::Current();
    const QString exe = QRegularExpression::escape(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    const QStringList expected = {
        "",
        "- Application specific",
        "",
        R"(Pellicor, Version \d+\.\d+ \[ BV : \d+, NV : \d+, SC : \d+ \])",
        "Cmd : " + QRegularExpression::escape(QCoreApplication::arguments().join(' ')),
        "Executable Display Name : " + exe,
        "Executable Name : " + exe,
        "Executable Path : " + QRegularExpression::escape(QCoreApplication::applicationFilePath()),
        "LongVersion : " + QRegularExpression::escape(app->LongVersion),
        "Short Version : " + QRegularExpression::escape(app->ShortVersion),
        R"(PackageInfo : example\.morvane\.Vetrano)",
        "Region Code : US",
        "App Locale : EN",
        "Menu Bar : Undefined",
        "",
        "- Application Runtime",
        "",
        R"(Object Count: [1-9]\d*)",
        R"(Memory Used: [1-9]\d{0,2}(,\d{3})+)",
        "",
        "- Operating System",
        "",
        "OS : " + QRegularExpression::escape(QSysInfo::prettyProductName()) + ", .+",
        R"(Runtime Mode : (ELF|Mach-O|PE) (32|64)-bit)",
        R"(Runtime Mode : Qt 6\.\d+\.\d+ \(offscreen\))",
        "Has GUI : Yes",
        "CPU : " + QRegularExpression::escape(QSysInfo::currentCpuArchitecture()),
        R"(Keyboard Script : [A-Z][a-z]{3})",
        "",
        "- Network related",
        "",
        "NIC Count : " + QString::number(QNetworkInterface::allInterfaces().size()),
        R"(Serial Count : \d+)",
        "PPP Status : 0",
        "",
        "- Quitcktime",
        "",
        "QT Access : Failed",
        "",
        "- OS X specific",
        "",
        "Has Address Book : No",
    };
    const QStringList lines = profileLines();
    for (int i = 0; i < qMin(lines.size(), expected.size()); ++i) {
      // anchoredPattern makes every expectation match the whole line. The literal parts were
      // passed through escape, so only the written regex syntax acts as a pattern.
      const QRegularExpression pattern(QRegularExpression::anchoredPattern(expected.at(i)));
      if (!pattern.match(lines.at(i)).hasMatch())
        QFAIL(qPrintable(QStringLiteral("line %1: \"%2\" does not match \"%3\"").arg(i).arg(lines.at(i), expected.at(i))));
    }
    // The loop above only covers lines both lists have, so this count check catches extra or
    // missing lines after the loop has named the first bad index.
    QCOMPARE(lines.size(), expected.size());
  }

  void versionLine() {
    SavedVersionRecord saved;
    saved.app->MajorVersion = 2;
    saved.app->MinorVersion = 0;
    saved.app->BugVersion = 1;
    saved.app->NonReleaseVersion = 12;
    saved.app->StageCode = 3;
    QCOMPARE(lineStartingWith("Pellicor"), QStringLiteral("Pellicor, Version 2.0 [ BV : 1, NV : 12, SC : 3 ]"));
    saved.app->MajorVersion = -1;
    // A negative major version is printed as given, sign included.
    QCOMPARE(lineStartingWith("Pellicor"), QStringLiteral("Pellicor, Version -1.0 [ BV : 1, NV : 12, SC : 3 ]"));
  }

  void menuBar() {
    QCOMPARE(lineStartingWith("Menu Bar"), QStringLiteral("Menu Bar : Undefined"));
    auto* bar = new QMenuBar;
    // The line follows live widgets: it reads Defined while a QMenuBar exists and goes back to
    // Undefined once it is deleted.
    QCOMPARE(lineStartingWith("Menu Bar"), QStringLiteral("Menu Bar : Defined"));
    delete bar;
    QCOMPARE(lineStartingWith("Menu Bar"), QStringLiteral("Menu Bar : Undefined"));
  }

  void liveFigures() {
    // mid(14) skips the 14 characters of "Object Count: " and leaves only the number.
    const auto count = [] { return lineStartingWith("Object Count: ").mid(14).toLongLong(); };
    const qint64 before = count();
    QWidget window;
    for (int i = 0; i < 20; ++i)
      new QObject(&window);
    // 21 counts the window plus its 20 child objects.
    QCOMPARE(count(), before + 21);

    // The thousands separator of the user's locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // mid(13) skips the 13 characters of "Memory Used: ".
    const QString memory = lineStartingWith("Memory Used: ").mid(13);
    QVERIFY2(QRegularExpression(R"(^[1-9]\d{0,2}(\.\d{3})+$)").match(memory).hasMatch(), qPrintable(memory));
    // With the dots removed, the figure must be more than 1024 * 1024 = 1048576.
    QVERIFY(QString(memory).remove(QLatin1Char('.')).toLongLong() > 1024 * 1024);
    // Region Code follows the default locale as well, so it now reads DE.
    QCOMPARE(lineStartingWith("Region Code"), QStringLiteral("Region Code : DE"));
  }

  void groupedDecimal_data() {
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("eight digits") << qint64(12345678) << english << "12,345,678";
    QTest::newRow("German") << qint64(12345678) << QLocale(QLocale::German, QLocale::Germany) << "12.345.678";
    const QLocale french(QLocale::French, QLocale::France);
    QTest::newRow("French") << qint64(1234567) << french
                            << "1" + french.groupSeparator() + "234" + french.groupSeparator() + "567";
    // Grouped in threes even where the locale itself groups otherwise.
    QTest::newRow("Indian grouping ignored") << qint64(12345678) << QLocale(QLocale::English, QLocale::India) << "12,345,678";
    QTest::newRow("C locale") << qint64(1000) << QLocale::c() << "1,000";
    QTest::newRow("three digits") << qint64(999) << english << "999";
    QTest::newRow("zero") << qint64(0) << english << "0";
    QTest::newRow("negative") << qint64(-1234567) << english << "-1,234,567";
    // The extremes check that grouping works across all 19 digits, including the minimum, whose
    // magnitude has no positive qint64 counterpart.
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << english << "9,223,372,036,854,775,807";
    QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << english << "-9,223,372,036,854,775,808";
  }

  void groupedDecimal() {
    QFETCH(qint64, value);
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QCOMPARE(MVTools::GroupedDecimal(value, locale), text);
  }
};

VETRANO_TEST_MAIN(TestSystemProfile)
#include "tst_systemprofile.moc"
