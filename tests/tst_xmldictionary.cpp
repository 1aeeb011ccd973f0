/*
 * Exercises the XML dictionary reader and writer through their static entry points.
 * ExportXMLString renders a Dictionary as text in one of two dialects. LoadXML merges text, a
 * parsed document or a file into an existing Dictionary, and SaveXML writes a file. Helpers build
 * dictionaries and collections from initializer lists and reduce any Variant to a fixed string
 * form, so most checks compare strings instead of walking objects. Each data-driven slot reads its
 * *_data table through QFETCH; the date test changes the process time zone and restores it, and
 * the Python checks run only when python3 with plistlib is found.
 */
#include "TestSupport.h"

#include "framework/Collection.h"
#include "framework/Dictionary.h"
#include "framework/RuntimeException.h"
#include "prefs/XMLDictionary.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTimeZone>
#include <functional>
#include <set>
#include <time.h>

namespace {

using DictPtr = std::shared_ptr<Dictionary>;
using CollPtr = std::shared_ptr<Collection>;

// Entries are set in list order, and the expected texts below list keys in exactly this insertion
// order.
DictPtr dict(std::initializer_list<std::pair<QString, Variant>> entries) {
  auto d = std::make_shared<Dictionary>();
  for (const auto& [key, value] : entries)
    d->SetValue(key, value);
  return d;
}

// Items are added in list order; describe reads them back with 1-based indices.
CollPtr coll(std::initializer_list<Variant> items) {
  auto c = std::make_shared<Collection>();
  for (const Variant& item : items)
    c->Add(item);
  return c;
}

// Byte i is i * 7 + 3 truncated to a char, so 0, 1 and 2 give 3, 10 and 17, and 40 gives 283,
// which wraps to 27; the same size always yields the same bytes, so expected texts can rebuild
// them.
QByteArray bytesUpTo(int size) {
  QByteArray bytes;
  for (int i = 0; i < size; ++i)
    bytes.append(char(i * 7 + 3));
  return bytes;
}

// Wraps text in double quotes with backslash, CR, LF and tab shown as escapes, so a key that
// differs only by a trailing CR stays visible in a compared string.
QString quoted(QString text) {
  // Backslashes go first; replacing them later would double the backslashes the other replacements
  // add. For example a, LF, b becomes "a\nb" with a literal backslash and n.
  text.replace(u'\\', QStringLiteral("\\\\"));
  text.replace(u'\r', QStringLiteral("\\r"));
  text.replace(u'\n', QStringLiteral("\\n"));
  text.replace(u'\t', QStringLiteral("\\t"));
  return u'"' + text + u'"';
}

// A printable form of a value, deep for containers; a container met again prints as "@".
QString describe(const Variant& value, std::set<const void*>& seen) {
  // Each kind gets its own prefix so values of different types never print alike: integer 1 is i:1
  // while the string "1" prints quoted.
  switch (value.GetType()) {
    case Variant::Type::Nil:
      return QStringLiteral("nil");
    case Variant::Type::Integer:
      return QStringLiteral("i:%1").arg(value.IntegerValue());
    case Variant::Type::Double:
      // Seventeen significant digits in 'g' form tell any two doubles apart, so a round trip that
      // loses one bit fails; 0.25 prints as r:0.25 and 2.5e3 as r:2500.
      return QStringLiteral("r:%1").arg(value.DoubleValue(), 0, 'g', 17);
    case Variant::Type::Date:
      return QStringLiteral("d:") + value.DateValue().ISO8601Value();
    case Variant::Type::String:
      return quoted(value.StringValue());
    case Variant::Type::Boolean:
      return value.BooleanValue() ? QStringLiteral("true") : QStringLiteral("false");
    case Variant::Type::Color:
      // Six hex digits padded with zeros, so green 0x00FF00 prints as c:00ff00.
      return QStringLiteral("c:%1").arg(value.ColorValue().RGB(), 6, 16, QChar(u'0'));
    case Variant::Type::MemoryBlock:
      return QStringLiteral("m:") + QString::fromLatin1(value.MemoryBlockValue().Data().toHex());
    case Variant::Type::FolderItem:
      return QStringLiteral("f:") + value.FolderItemValue().AbsolutePath();
    case Variant::Type::Dictionary: {
      const DictPtr d = value.DictionaryValue();
      // The set is shared by the whole walk and never pruned, so a container met a second time
      // anywhere prints as @, not only one that contains itself; this also ends the recursion on
      // cycles.
      if (!seen.insert(d.get()).second)
        return QStringLiteral("@");
      QStringList parts;
      // Dictionary entries are read by 0-based index in stored order, so the string shows
      // insertion order, not sorted keys.
      for (int i = 0; i < d->Count(); ++i)
        parts << quoted(d->Key(i)) + u'=' + describe(d->ValueAt(i), seen);
      return u'{' + parts.join(QStringLiteral(", ")) + u'}';
    }
    case Variant::Type::Collection: {
      const CollPtr c = value.CollectionValue();
      if (!seen.insert(c.get()).second)
        return QStringLiteral("@");
      QStringList parts;
      // Collection items use 1-based indices, hence the loop from 1 through Count.
      for (int i = 1; i <= c->Count(); ++i)
        parts << describe(c->Item(i), seen);
      return u'[' + parts.join(QStringLiteral(", ")) + u']';
    }
  }
  // Reached only for a type value that none of the cases above names.
  return QStringLiteral("?");
}

// Starts each top-level call with an empty seen set, so separate describe calls never share marks.
QString describe(const Variant& value) {
  std::set<const void*> seen;
  return describe(value, seen);
}

// The two header lines the writer puts before the body in the property-list dialect; layout
// compares header plus body character for character.
const QString kPlistHead = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n");
// The matching header lines for the xmldict dialect.
const QString kXmlDictHead = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE xmldict PUBLIC \"-//Olvenmoor//DTD XMLDICT 1.1//EN\" "
    "\"http://www.olvenmoor.com/DTDs/XMLDictionary-1.1.dtd\">\n");

// Expected writer output for a plist body: each entry string brings its own leading newline and
// tab, and the closing tags follow on lines of their own.
QString plistBody(const QString& entries) {
  return QStringLiteral("<plist version=\"1.0\">\n<dict>") + entries + QStringLiteral("\n</dict>\n</plist>\n");
}

// Compact reader input on one line, with a short XML declaration and no DOCTYPE; the entries go
// straight into the root dict.
QString wrapPlist(const QString& entries) {
  return QStringLiteral("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>") + entries +
         QStringLiteral("</dict></plist>");
}

// Layout cases: a dictionary, a dialect, and the exact text after the DOCTYPE line.
struct LayoutCase {
  // Row name handed to QTest::newRow; a string literal, so it outlives the table.
  const char* name;
  // Builds a new dictionary on each run, so one test cannot see changes another left behind.
  std::function<DictPtr()> make;
  // True selects the property-list dialect and kPlistHead, false the xmldict dialect and
  // kXmlDictHead.
  bool plist;
  // Everything after the header lines, the final newline included.
  QString body;
};

const std::vector<LayoutCase>& layoutCases() {
  // Static, so layout_data and layout index the same vector; it is built on the first call and
  // lives until the program exits.
  static const std::vector<LayoutCase> cases = {
      {"empty plist", [] { return dict({}); }, true, QStringLiteral("<plist version=\"1.0\">\n<dict>\n</dict>\n</plist>\n")},
      {"empty xmldict", [] { return dict({}); }, false, QStringLiteral("<xmldict version=\"1.1\">\n</xmldict>\n")},
      {"nested containers one level deeper",
       [] {
         // Containers one level down are indented one tab further than their key, and empty ones
         // still get opening and closing tags on separate lines.
         return dict({{"d", dict({{"x", 1}, {"e", dict({})}})}, {"a", coll({true, "s", coll({})})}});
       },
       false,
       QStringLiteral("<xmldict version=\"1.1\">"
                      "\n\t<key>d</key>\n\t<dict>\n\t\t<key>x</key>\n\t\t<integer>1</integer>"
                      "\n\t\t<key>e</key>\n\t\t<dict>\n\t\t</dict>\n\t</dict>"
                      "\n\t<key>a</key>\n\t<array>\n\t\t<true/>\n\t\t<string>s</string>"
                      "\n\t\t<array>\n\t\t</array>\n\t</array>\n</xmldict>\n")},
      {"plist writes Nil, Color and FolderItem as false",
       [] {
         // The plist dialect has no element for nil, color or file, so each of them is written as
         // false.
         return dict({{"n", Variant()}, {"c", Color(255, 0, 0)}, {"f", FolderItem(QStringLiteral("/tmp"))}});
       },
       true,
       plistBody(QStringLiteral("\n\t<key>n</key>\n\t<false/>\n\t<key>c</key>\n\t<false/>"
                                "\n\t<key>f</key>\n\t<false/>"))},
      {"xmldict writes null and color",
       [] { return dict({{"n", Variant()}, {"c", Color(255, 0, 0)}, {"g", Color(0, 255, 0)}}); }, false,
       QStringLiteral("<xmldict version=\"1.1\">\n\t<key>n</key>\n\t<null/>\n\t<key>c</key>\n\t<color>#FF0000</color>"
                      "\n\t<key>g</key>\n\t<color>#FF00</color>\n</xmldict>\n")},
      {"data lines at the element's own level",
       [] { return dict({{"m", MemoryBlock(bytesUpTo(100))}}); }, true,
       plistBody(QStringLiteral("\n\t<key>m</key>\n\t<data>\n\t") +
                 QString::fromLatin1(bytesUpTo(100).left(45).toBase64()) + QStringLiteral("\n\t") +
                 QString::fromLatin1(bytesUpTo(100).mid(45, 45).toBase64()) + QStringLiteral("\n\t") +
                 QString::fromLatin1(bytesUpTo(100).mid(90).toBase64()) + QStringLiteral("\n\t</data>"))},
      {"numbers, booleans and blanks kept in strings",
       [] {
         // Whole doubles keep a .0 and one third is written with fifteen significant digits;
         // leading and trailing blanks inside strings are kept as they are.
         return dict({{"i", -42}, {"r", 1.5}, {"third", 1.0 / 3}, {"neg", -0.25}, {"whole", 3.0},
                      {"t", true}, {"f", false}, {"s", "  a b  "}});
       },
       true,
       plistBody(QStringLiteral("\n\t<key>i</key>\n\t<integer>-42</integer>\n\t<key>r</key>\n\t<real>1.5</real>"
                                "\n\t<key>third</key>\n\t<real>0.333333333333333</real>"
                                "\n\t<key>neg</key>\n\t<real>-0.25</real>\n\t<key>whole</key>\n\t<real>3.0</real>"
                                "\n\t<key>t</key>\n\t<true/>\n\t<key>f</key>\n\t<false/>"
                                "\n\t<key>s</key>\n\t<string>  a b  </string>"))},
      {"markup and carriage returns escaped",
       [] { return dict({{"a<&>\r", "x\r\ny & <z>\"'"}}); }, true,
       plistBody(QStringLiteral("\n\t<key>a&lt;&amp;&gt;&#13;</key>\n\t<string>x&#13;\ny &amp; &lt;z&gt;\"'</string>"))},
      {"a dictionary holding itself is written once",
       [] {
         // The dictionary holds itself under "self" between two ordinary keys; the writer puts an
         // empty dict at that inner spot and goes on to "b". layout breaks the cycle again at its
         // end.
         auto d = dict({{"a", 1}});
         d->SetValue(QStringLiteral("self"), d);
         d->SetValue(QStringLiteral("b"), 2);
         return d;
       },
       true,
       plistBody(QStringLiteral("\n\t<key>a</key>\n\t<integer>1</integer>\n\t<key>self</key>\n\t<dict>\n\t</dict>"
                                "\n\t<key>b</key>\n\t<integer>2</integer>"))},
      {"a collection under two keys is written at its first place",
       [] {
         // One collection object under two keys: its items are written at the first key only, and
         // the second key gets an empty array.
         auto c = coll({"x"});
         return dict({{"first", c}, {"second", c}});
       },
       false,
       QStringLiteral("<xmldict version=\"1.1\">\n\t<key>first</key>\n\t<array>\n\t\t<string>x</string>\n\t</array>"
                      "\n\t<key>second</key>\n\t<array>\n\t</array>\n</xmldict>\n")},
  };
  return cases;
}

}  // namespace

// QtTest runs these slots in declaration order, and each slot ending in _data fills the table that
// its partner slot reads row by row.
class TestXMLDictionary : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void oneEntryPropertyList();
  void layout_data();
  void layout();
  void roundTrip_data();
  void roundTrip();
  void carriageReturnKeySurvives_data();
  void carriageReturnKeySurvives();
  void merge_data();
  void merge();
  void rootAndVersion_data();
  void rootAndVersion();
  void readerRaises();
  void readerValues_data();
  void readerValues();
  void deepNestingIsRefused();
  void dates_data();
  void dates();
  void charactersXmlCannotCarry();
  void readsWhatPlistToolsWrite();
  // Skipped rather than failed when python3 or its plistlib module is missing.
  void interoperatesWithPythonPlistlib();
  void fileOperations();
  void fileEncodings_data();
  void fileEncodings();
};

// Pins the whole output for a one-entry dictionary, header lines and trailing newline included.
void TestXMLDictionary::oneEntryPropertyList() {
  const QString text = XMLDictionary::ExportXMLString(dict({{"kPrefDebugMode", "a"}}), true);
  QCOMPARE(text, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                                "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                "<plist version=\"1.0\">\n"
                                "<dict>\n"
                                "\t<key>kPrefDebugMode</key>\n"
                                "\t<string>a</string>\n"
                                "</dict>\n"
                                "</plist>\n"));
}

void TestXMLDictionary::layout_data() {
  // Rows carry only an index; layout looks the case up in the same static vector.
  QTest::addColumn<int>("index");
  for (size_t i = 0; i < layoutCases().size(); ++i)
    QTest::newRow(layoutCases()[i].name) << int(i);
}

void TestXMLDictionary::layout() {
  QFETCH(int, index);
  const LayoutCase& c = layoutCases()[size_t(index)];
  const DictPtr d = c.make();
  const QString text = XMLDictionary::ExportXMLString(d, c.plist);
  // The expected text is the dialect's header followed by the case body, compared as one string.
  QCOMPARE(text, (c.plist ? kPlistHead : kXmlDictHead) + c.body);
  // Break a self-reference so the test leaks nothing.
  for (int i = 0; i < d->Count(); ++i)
    if (d->ValueAt(i).DictionaryValue() == d)
      d->SetValue(d->Key(i), Variant());
}

void TestXMLDictionary::roundTrip_data() {
  QTest::addColumn<Variant>("value");
  QTest::addColumn<bool>("plist");
  QTest::addColumn<QString>("expected");

  // A fixed date and a folder path, each shared by the rows below that use them.
  const Date date(QDateTime(QDate(2021, 6, 15), QTime(13, 14, 15)));
  const FolderItem folder(QDir::tempPath());
  // plistForm is the describe text expected after a plist round trip, for values that dialect
  // cannot keep.
  struct Row {
    const char* name;
    Variant value;
    QString plistForm;  // empty: the same as the value
  };
  // The lowest int is written as -2147483647 - 1 because the literal 2147483648 does not fit an
  // int, so this keeps the expression an int. Nil, colors and files come back from a plist as
  // false, while xmldict keeps them all.
  const std::vector<Row> rows = {
      {"nil", Variant(), QStringLiteral("false")},
      {"integer", Variant(123456), {}},
      {"negative integer", Variant(-2147483647 - 1), {}},
      {"double", Variant(-1234.5625), {}},
      {"small double", Variant(0.1), {}},
      {"date", Variant(date), {}},
      {"string", Variant(QStringLiteral("Grüße, 東京 & <b>")), {}},
      {"blank string", Variant(QStringLiteral("   ")), {}},
      {"empty string", Variant(QString()), {}},
      {"string with line ends", Variant(QStringLiteral("a\r\nb\rc\n\td\r")), {}},
      {"true", Variant(true), {}},
      {"false", Variant(false), {}},
      {"color", Variant(Color(0x12, 0x34, 0x56)), QStringLiteral("false")},
      {"black", Variant(Color(0, 0, 0)), QStringLiteral("false")},
      {"empty data", Variant(MemoryBlock()), {}},
      {"data", Variant(MemoryBlock(bytesUpTo(256))), {}},
      {"file", Variant(folder), QStringLiteral("false")},
      {"dictionary", Variant(dict({{"x", 1}, {"y", dict({{"z", "deep"}})}, {"\r", "cr"}})), {}},
      {"collection", Variant(coll({1, "two", coll({3.5, Variant(true)}), dict({{"k", "v"}})})), {}},
      {"empty containers", Variant(coll({coll({}), dict({})})), {}},
  };
  for (const Row& row : rows) {
    for (const bool plist : {true, false}) {
      const QString expected =
          plist && !row.plistForm.isEmpty() ? row.plistForm : describe(row.value);
      // Each value yields two rows; for example "color, plist" expects false and "color, xmldict"
      // expects c:123456.
      QTest::addRow("%s, %s", row.name, plist ? "plist" : "xmldict") << row.value << plist << expected;
    }
  }
}

void TestXMLDictionary::roundTrip() {
  QFETCH(Variant, value);
  QFETCH(bool, plist);
  QFETCH(QString, expected);
  // The value sits under a single key, so the test can read it back by name.
  const QString text = XMLDictionary::ExportXMLString(dict({{"value", value}}), plist);
  // Loading into an empty dictionary means a Count of 1 proves that no extra entries were
  // produced.
  const DictPtr back = std::make_shared<Dictionary>();
  QVERIFY(XMLDictionary::LoadXML(back, text));
  QCOMPARE(back->Count(), 1);
  QCOMPARE(describe(back->Value(QStringLiteral("value"))), expected);
}

void TestXMLDictionary::carriageReturnKeySurvives_data() {
  QTest::addColumn<bool>("plist");
  QTest::newRow("plist") << true;
  QTest::newRow("xmldict") << false;
}

void TestXMLDictionary::carriageReturnKeySurvives() {
  QFETCH(bool, plist);
  // The trailing CR must be written as a character reference. A conforming parser turns a raw CR
  // in XML text into LF, so the key would come back changed.
  const QString key = QStringLiteral("kPrefActiveListenPort\r");
  const QString text = XMLDictionary::ExportXMLString(dict({{key, "8881"}}), plist);
  QVERIFY(text.contains(QStringLiteral("<key>kPrefActiveListenPort&#13;</key>")));
  // No raw CR may appear anywhere in the output, in either dialect.
  QVERIFY(!text.contains(u'\r'));
  const DictPtr back = std::make_shared<Dictionary>();
  QVERIFY(XMLDictionary::LoadXML(back, text));
  // Key(0) checks the stored key itself, not only a lookup by that key.
  QCOMPARE(back->Key(0), key);
  QCOMPARE(back->Value(key).StringValue(), QStringLiteral("8881"));
}

void TestXMLDictionary::merge_data() {
  QTest::addColumn<QString>("entries");
  QTest::addColumn<QString>("expected");
  // The describe form of the dictionary that merge starts with; rows that change nothing expect
  // exactly this.
  const QString before = QStringLiteral(R"("keep"="old", "over"="old", "sub"={"a"=i:1}, "list"=[i:1, i:2])");
  auto after = [](const QString& text) { return u'{' + text + u'}'; };

  // Keys from the file overwrite values in place, and new keys are appended after the existing
  // ones.
  QTest::newRow("file keys overwrite, others stay")
      << QStringLiteral("<key>over</key><string>new</string><key>added</key><integer>7</integer>")
      << after(QStringLiteral(R"("keep"="old", "over"="new", "sub"={"a"=i:1}, "list"=[i:1, i:2], "added"=i:7)"));
  // A dict value over an existing dictionary merges into that same object: a is overwritten with 9
  // and b is added, and merge checks the object identity afterwards.
  QTest::newRow("dict merges into the dictionary held")
      << QStringLiteral("<key>sub</key><dict><key>b</key><integer>2</integer><key>a</key><integer>9</integer></dict>")
      << after(QStringLiteral(R"("keep"="old", "over"="old", "sub"={"a"=i:9, "b"=i:2}, "list"=[i:1, i:2])"));
  // Only an existing dictionary is merged into; a string under the key is replaced by a new
  // dictionary.
  QTest::newRow("dict over a non-dictionary replaces it")
      << QStringLiteral("<key>keep</key><dict><key>b</key><true/></dict>")
      << after(QStringLiteral(R"("keep"={"b"=true}, "over"="old", "sub"={"a"=i:1}, "list"=[i:1, i:2])"));
  QTest::newRow("array replaces")
      << QStringLiteral("<key>list</key><array><integer>3</integer></array>")
      << after(QStringLiteral(R"("keep"="old", "over"="old", "sub"={"a"=i:1}, "list"=[i:3])"));
  // Neither k1 nor k2 ends up stored, and the value after the second key is not stored either.
  QTest::newRow("key, key, value stores nothing")
      << QStringLiteral("<key>k1</key><key>k2</key><string>v</string>") << after(before);
  // A value with no key pending is skipped, and reading goes on with the next key.
  QTest::newRow("value without a key is dropped")
      << QStringLiteral("<string>lost</string><key>over</key><string>new</string>")
      << after(QStringLiteral(R"("keep"="old", "over"="new", "sub"={"a"=i:1}, "list"=[i:1, i:2])"));
  QTest::newRow("comments and whitespace between key and value")
      << QStringLiteral("<key>over</key>\n  <!-- note -->\n\t<string>new</string>")
      << after(QStringLiteral(R"("keep"="old", "over"="new", "sub"={"a"=i:1}, "list"=[i:1, i:2])"));
  // An unknown element takes the pending key with it, so the string after it has no key and over
  // keeps its old value.
  QTest::newRow("unknown element uses up the key")
      << QStringLiteral("<key>over</key><unknown/><string>new</string>") << after(before);
  // Null reads as a nil entry, so the key is added rather than skipped.
  QTest::newRow("null stores the key")
      << QStringLiteral("<key>none</key><null/>")
      << after(QStringLiteral(R"("keep"="old", "over"="old", "sub"={"a"=i:1}, "list"=[i:1, i:2], "none"=nil)"));
  // Inside an array, key elements are skipped and the values around them become items.
  QTest::newRow("keys inside an array are ignored")
      << QStringLiteral("<key>list</key><array><key>k</key><string>s</string><false/></array>")
      << after(QStringLiteral(R"("keep"="old", "over"="old", "sub"={"a"=i:1}, "list"=["s", false])"));
  // Key text is the raw inner markup, not just its text nodes; the blanks and the CDATA wrapper
  // stay.
  QTest::newRow("key text is taken whole, markup included")
      << QStringLiteral("<key> a<b>c</b><![CDATA[d]]> </key><true/>")
      << after(before + QStringLiteral(R"(, " a<b>c</b><![CDATA[d]]> "=true)"));
}

void TestXMLDictionary::merge() {
  QFETCH(QString, entries);
  QFETCH(QString, expected);
  // Kept in its own variable so merge can compare object identity afterwards.
  const DictPtr sub = dict({{"a", 1}});
  const DictPtr d = dict({{"keep", "old"}, {"over", "old"}, {"sub", sub}, {"list", coll({1, 2})}});
  // The plist wrapper gives the entries a root dict to be merged from.
  QVERIFY(XMLDictionary::LoadXML(d, wrapPlist(entries)));
  QCOMPARE(describe(d), expected);
  // Only rows that leave sub as a dictionary check that it is still the object created above.
  if (d->Value(QStringLiteral("sub")).DictionaryValue())
    QCOMPARE(d->Value(QStringLiteral("sub")).DictionaryValue(), sub);
}

void TestXMLDictionary::rootAndVersion_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("accepted");
  const QString entry = QStringLiteral("<key>k</key><string>v</string>");
  // plist accepts version 1.0, 1 or no version attribute; any other value, such as 1.1, refuses
  // the whole text.
  QTest::newRow("plist 1.0") << QStringLiteral("<plist version=\"1.0\"><dict>%1</dict></plist>").arg(entry) << true;
  QTest::newRow("plist 1") << QStringLiteral("<plist version=\"1\"><dict>%1</dict></plist>").arg(entry) << true;
  QTest::newRow("plist without version") << QStringLiteral("<plist><dict>%1</dict></plist>").arg(entry) << true;
  QTest::newRow("plist 1.1") << QStringLiteral("<plist version=\"1.1\"><dict>%1</dict></plist>").arg(entry) << false;
  // Text and comments before the root's first element are skipped, and so is anything after the
  // dict.
  QTest::newRow("plist, text and comment before dict")
      << QStringLiteral("<plist> x <!-- c --><dict>%1</dict><array/></plist>").arg(entry) << true;
  // The first element under plist must be the dict; an array there refuses the text even with a
  // dict after it.
  QTest::newRow("plist, first element array")
      << QStringLiteral("<plist version=\"1.0\"><array><string>v</string></array><dict>%1</dict></plist>").arg(entry)
      << false;
  QTest::newRow("xmldict 1.1") << QStringLiteral("<xmldict version=\"1.1\">%1</xmldict>").arg(entry) << true;
  QTest::newRow("xmldict 1.2") << QStringLiteral("<xmldict version=\"1.2\">%1</xmldict>").arg(entry) << false;
  QTest::newRow("xmldict without version") << QStringLiteral("<xmldict>%1</xmldict>").arg(entry) << true;
  // A root other than plist is read by the xmldict rules, with its children as the key and value
  // pairs.
  QTest::newRow("any other root reads as xmldict") << QStringLiteral("<things>%1</things>").arg(entry) << true;
  // Empty text is refused instead of being merged as nothing.
  QTest::newRow("empty text") << QString() << false;

  // Text that is not XML, though a lenient parser would build a tree from it.
  const QString plist = QStringLiteral("<plist version=\"1.0\"><dict>%1</dict></plist>");
  // A DOCTYPE naming an external DTD; its entities are not known to the reader, so &x; stays
  // undefined.
  const QString withExternalDtd =
      QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                     "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n");
  QTest::newRow("unclosed element") << QStringLiteral("<plist><dict>%1</plist>").arg(entry) << false;
  QTest::newRow("second root element") << plist.arg(entry) + QStringLiteral("<plist/>") << false;
  QTest::newRow("text after the root") << plist.arg(entry) + QStringLiteral("\njunk\n") << false;
  QTest::newRow("text before the root") << QStringLiteral("junk") + plist.arg(entry) << false;
  QTest::newRow("undefined entity") << plist.arg(entry + QStringLiteral("<key>x</key><string>&nbsp;</string>"))
                                    << false;
  QTest::newRow("undefined entity, external DTD")
      << withExternalDtd + plist.arg(entry + QStringLiteral("<key>&x;</key><true/>")) << false;
  // Internal entity declarations are not expanded; text that uses them is refused rather than
  // grown.
  QTest::newRow("declared entities are not expanded")
      << QStringLiteral("<!DOCTYPE plist [<!ENTITY a \"xx\"><!ENTITY b \"&a;&a;\">]>") +
             plist.arg(entry + QStringLiteral("<key>x</key><string>&b;</string>"))
      << false;
  QTest::newRow("stray ampersand") << plist.arg(entry + QStringLiteral("<key>a & b</key><true/>")) << false;
  // Control characters are refused both raw and as numeric references, since XML 1.0 does not
  // allow them.
  QTest::newRow("character reference to a control character")
      << plist.arg(entry + QStringLiteral("<key>x</key><string>&#1;</string>")) << false;
  QTest::newRow("raw control character")
      << plist.arg(entry + QStringLiteral("<key>x") + QChar(1) + QStringLiteral("</key><true/>")) << false;
  QTest::newRow("attribute given twice")
      << QStringLiteral("<plist version=\"1.0\" version=\"1.0\"><dict>%1</dict></plist>").arg(entry) << false;
  QTest::newRow("< in an attribute") << QStringLiteral("<plist a=\"<\"><dict>%1</dict></plist>").arg(entry) << false;
  // ]]> may not appear in character data outside a CDATA section.
  QTest::newRow("]]> in text") << plist.arg(entry + QStringLiteral("<key>x</key><string>]]></string>")) << false;
  // The XML declaration is only allowed at the very start, so leading blanks refuse the text.
  QTest::newRow("declaration after blanks") << QStringLiteral(" <?xml version=\"1.0\"?>") + plist.arg(entry)
                                            << false;
  // What is XML stays accepted.
  QTest::newRow("external DTD, comment and instruction after the root")
      << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + withExternalDtd + plist.arg(entry) +
             QStringLiteral("\n<!-- c --><?pi x?>\n")
      << true;
  // A leading byte-order mark is accepted, and a prefixed element inside dict with no key pending
  // is skipped.
  QTest::newRow("byte order mark, prefixed names") << QStringLiteral("\uFEFF<plist><dict>%1<x:y/></dict></plist>").arg(entry)
                                                   << true;
}

void TestXMLDictionary::rootAndVersion() {
  QFETCH(QString, text);
  QFETCH(bool, accepted);
  // The existing entry shows that refusal is all or nothing: a refused text leaves old alone and
  // adds no k.
  const DictPtr d = dict({{"old", 1}});
  QCOMPARE(XMLDictionary::LoadXML(d, text), accepted);
  QCOMPARE(describe(d), accepted ? QStringLiteral(R"({"old"=i:1, "k"="v"})") : QStringLiteral(R"({"old"=i:1})"));
}

void TestXMLDictionary::readerRaises() {
  const DictPtr d = dict({});
  // A plist root with no dict element throws NilObjectException rather than returning false.
  QVERIFY_THROWS_EXCEPTION(NilObjectException,
                           XMLDictionary::LoadXML(d, QStringLiteral("<plist version=\"1.0\"> <!-- -->text</plist>")));
  // So does an empty parsed document passed straight to the pugixml overload.
  QVERIFY_THROWS_EXCEPTION(NilObjectException, XMLDictionary::LoadXML(d, pugi::xml_document()));
  // Entries before an unreadable date stay.
  QVERIFY_THROWS_EXCEPTION(
      TypeMismatchException,
      XMLDictionary::LoadXML(d, wrapPlist(QStringLiteral("<key>a</key><true/><key>d</key><date>soon</date>"))));
  QCOMPARE(describe(d), QStringLiteral(R"({"a"=true})"));
}

void TestXMLDictionary::readerValues_data() {
  QTest::addColumn<QString>("element");
  QTest::addColumn<QString>("expected");
  // Color digits are read as one hex number, so #FF00 is 0x00FF00, green; with no digits the color
  // is 0.
  QTest::newRow("green") << QStringLiteral("<color>#FF00</color>") << QStringLiteral("c:00ff00");
  QTest::newRow("colour without digits") << QStringLiteral("<color>#</color>") << QStringLiteral("c:000000");
  // Integers take the leading number and ignore the rest: the leading blank is skipped, 12abc
  // gives 12, -7.9 gives -7, and an empty element gives 0.
  QTest::newRow("integer with trailing text") << QStringLiteral("<integer> 12abc</integer>") << QStringLiteral("i:12");
  // Values past 32 bits clamp to the largest int instead of wrapping.
  QTest::newRow("integer beyond 32 bits") << QStringLiteral("<integer>99999999999</integer>")
                                          << QStringLiteral("i:2147483647");
  QTest::newRow("integer of a real") << QStringLiteral("<integer>-7.9</integer>") << QStringLiteral("i:-7");
  QTest::newRow("empty integer") << QStringLiteral("<integer/>") << QStringLiteral("i:0");
  QTest::newRow("real") << QStringLiteral("<real>2.5e3</real>") << QStringLiteral("r:2500");
  QTest::newRow("blank string") << QStringLiteral("<string>  </string>") << QStringLiteral("\"  \"");
  // A raw CR in element text reaches the reader as LF, which is why the writer uses &#13;.
  QTest::newRow("literal CR becomes LF") << QStringLiteral("<string>a\rb</string>") << QStringLiteral("\"a\\nb\"");
  // Base64 spread over indented lines is decoded with the whitespace ignored.
  QTest::newRow("data over indented lines")
      << QStringLiteral("<data>\n\tAAEC\n\tAwQF\n\t</data>") << QStringLiteral("m:000102030405");
  // A file element holds the Base64 of an absolute path, here /tmp/x.
  QTest::newRow("file from another's reference")
      << QStringLiteral("<file>") + QString::fromLatin1(QByteArray("/tmp/x").toBase64()) + QStringLiteral("</file>")
      << QStringLiteral("f:/tmp/x");
  // Text that does not give an absolute path reads as nil, not as an error.
  QTest::newRow("file without an absolute reference") << QStringLiteral("<file>eHl6</file>") << QStringLiteral("nil");
}

void TestXMLDictionary::readerValues() {
  QFETCH(QString, element);
  QFETCH(QString, expected);
  const DictPtr d = dict({});
  // Each element is read under key k of a one-line plist.
  QVERIFY(XMLDictionary::LoadXML(d, wrapPlist(QStringLiteral("<key>k</key>") + element)));
  QCOMPARE(describe(d->Value(QStringLiteral("k"))), expected);
}

void TestXMLDictionary::deepNestingIsRefused() {
  // Nesting this deep is refused with false instead of being followed 100000 levels down.
  const int depth = 100000;
  QString text = QStringLiteral("<plist><dict><key>k</key>");
  for (int i = 0; i < depth; ++i)
    text += QStringLiteral("<array>");
  for (int i = 0; i < depth; ++i)
    text += QStringLiteral("</array>");
  text += QStringLiteral("</dict></plist>");
  // A temporary dictionary is enough here, because only the false return is checked.
  QVERIFY(!XMLDictionary::LoadXML(dict({}), text));

  // Moderate nesting is read in full.
  QString moderate = QStringLiteral("<xmldict><key>k</key>");
  // 100 nested dicts, each keyed k and ending in true; the root holds the first key.
  for (int i = 0; i < 100; ++i)
    moderate += QStringLiteral("<dict><key>k</key>");
  moderate += QStringLiteral("<true/>");
  for (int i = 0; i < 100; ++i)
    moderate += QStringLiteral("</dict>");
  moderate += QStringLiteral("</xmldict>");
  const DictPtr d = dict({});
  QVERIFY(XMLDictionary::LoadXML(d, moderate));
  Variant v = d->Value(QStringLiteral("k"));
  // d[k] is the outermost dict, and 100 steps down reach the value of the innermost one, true.
  for (int i = 0; i < 100; ++i)
    v = v.DictionaryValue()->Value(QStringLiteral("k"));
  QCOMPARE(v, Variant(true));
}

void TestXMLDictionary::dates_data() {
  QTest::addColumn<QString>("timeZone");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("utc");  // as written back; empty: the text is refused

  // Each row runs with TZ set to the named zone, so the form without a zone is read as local time
  // there.
  const QString berlin = QStringLiteral("Europe/Berlin");
  const QString written = QStringLiteral("2026-12-12T14:05:00Z");
  QTest::newRow("property-list form") << berlin << written << written;
  // 15:05 at +01:00 and 08:35 at -05:30 both come to 14:05 UTC.
  QTest::newRow("offset") << berlin << QStringLiteral("2026-12-12T15:05:00+01:00") << written;
  QTest::newRow("negative offset without colon") << berlin << QStringLiteral("2026-12-12T08:35:00-0530") << written;
  // Fractions of a second are dropped, not rounded: .75 still gives 14:05:00.
  QTest::newRow("fraction of a second dropped") << berlin << QStringLiteral("2026-12-12T14:05:00.75Z") << written;
  QTest::newRow("blanks and line ends around") << berlin << QStringLiteral("\n\t 2026-12-12T14:05:00Z\n\t") << written;
  // The space-separated form has no zone and counts as local time. Berlin is UTC+1 in December and
  // UTC+2 in June, so 15:05 and 16:05 both give 14:05Z; New York at UTC-5 turns 09:05 into 14:05Z.
  QTest::newRow("earlier form is local time, winter") << berlin << QStringLiteral("2026-12-12 15:05:00") << written;
  QTest::newRow("earlier form is local time, summer")
      << berlin << QStringLiteral("2026-06-12 16:05:00") << QStringLiteral("2026-06-12T14:05:00Z");
  QTest::newRow("earlier form in another zone")
      << QStringLiteral("America/New_York") << QStringLiteral("2026-12-12 09:05:00") << written;
  // The range is years 1 through 9999, and both ends are written back unchanged.
  QTest::newRow("first and last years") << berlin << QStringLiteral("0001-01-01T00:00:00Z")
                                        << QStringLiteral("0001-01-01T00:00:00Z");
  QTest::newRow("last second") << berlin << QStringLiteral("9999-12-31T23:59:59Z")
                               << QStringLiteral("9999-12-31T23:59:59Z");

  // Refused forms include: T with no zone, Z after the space form, an out-of-range month, day,
  // hour, second or offset, and a bare date. Also refused are a five-digit year, a time that
  // -02:00 pushes into year 10000, words, and empty text.
  for (const char* refused : {"2026-12-12T14:05:00", "2026-12-12 14:05:00Z", "2026-12-12 14:05:00.5",
                              "2026-13-01T00:00:00Z", "2026-02-30T00:00:00Z", "2026-12-12T24:00:00Z",
                              "2026-12-12T14:05:60Z", "2026-12-12T14:05:00+25:00", "2026-12-12T14:05:00+01:60",
                              "2026-12-12", "10000-01-01T00:00:00Z", "9999-12-31T23:00:00-02:00", "someday", ""})
    QTest::addRow("refused: %s", refused) << berlin << QString::fromLatin1(refused) << QString();
  // Berlin is ahead of UTC, so half past midnight on 1 January of year 1 falls before year 1 once
  // converted, which is out of range.
  QTest::newRow("refused: earlier form before year 1 in UTC")
      << berlin << QStringLiteral("0001-01-01 00:30:00") << QString();
}

void TestXMLDictionary::dates() {
  QFETCH(QString, timeZone);
  QFETCH(QString, text);
  QFETCH(QString, utc);
  // TZ and tzset steer the C library's local time; the old value is kept to put back, and a null
  // value means TZ was unset.
  const QByteArray oldZone = qgetenv("TZ");
  qputenv("TZ", timeZone.toUtf8());
  tzset();
  // The guard restores TZ on every exit, including the early return for refused rows and a failing
  // check.
  const auto restore = qScopeGuard([&oldZone] {
    if (oldZone.isNull())
      qunsetenv("TZ");
    else
      qputenv("TZ", oldZone);
    tzset();
  });

  const QString file = wrapPlist(QStringLiteral("<key>d</key><date>") + text + QStringLiteral("</date>"));
  const DictPtr d = dict({});
  // An empty utc means the text must be refused with TypeMismatchException.
  if (utc.isEmpty()) {
    QVERIFY_THROWS_EXCEPTION(TypeMismatchException, XMLDictionary::LoadXML(d, file));
    return;
  }
  QVERIFY(XMLDictionary::LoadXML(d, file));
  // Both dialects write the one standard form.
  for (const bool plist : {true, false})
    QVERIFY(XMLDictionary::ExportXMLString(d, plist).contains(QStringLiteral("\t<date>") + utc +
                                                                QStringLiteral("</date>\n")));
}

void TestXMLDictionary::charactersXmlCannotCarry() {
  // U+0001, U+001F and U+FFFF cannot appear in XML 1.0; the writer puts U+FFFD in their place, in
  // keys and values alike.
  const QString bad = QStringLiteral("a") + QChar(1) + QStringLiteral("b") + QChar(0x1F) + QChar(0xFFFF);
  const QString replaced = QStringLiteral("a\uFFFDb\uFFFD\uFFFD");
  // Tab, CR and LF are allowed and must come back unchanged, the CR by way of its character
  // reference.
  const QString text = XMLDictionary::ExportXMLString(dict({{bad, bad + QStringLiteral("\t\r\n")}}), true);
  const DictPtr back = dict({});
  QVERIFY(XMLDictionary::LoadXML(back, text));
  // Both sides go through describe, so the comparison covers key and value text exactly.
  QCOMPARE(describe(back), describe(dict({{replaced, replaced + QStringLiteral("\t\r\n")}})));
}

namespace {

// What Python's plistlib writes (plistlib.dumps) for a dictionary of every kind it knows.
const QString kPlistlibText = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>big</key>
	<integer>-7</integer>
	<key>blob</key>
	<data>
	AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDE=
	</data>
	<key>name</key>
	<string>Grüße &amp; &lt;tags&gt;</string>
	<key>nested</key>
	<dict>
		<key>empty</key>
		<dict/>
		<key>list</key>
		<array>
			<integer>1</integer>
			<string>two</string>
			<dict>
				<key>k</key>
				<string>v</string>
			</dict>
		</array>
	</dict>
	<key>off</key>
	<false/>
	<key>on</key>
	<true/>
	<key>port</key>
	<integer>8881</integer>
	<key>ratio</key>
	<real>0.25</real>
	<key>when</key>
	<date>2026-12-12T14:05:00Z</date>
</dict>
</plist>
)");

// The same dictionary as Python builds it.
const char* const kPlistlibSource =
    "{'name': 'Gr\\u00fc\\u00dfe & <tags>', 'port': 8881, 'big': -7, 'ratio': 0.25, 'on': True, "
    "'off': False, 'when': datetime.datetime(2026, 12, 12, 14, 5, 0), 'blob': bytes(range(50)), "
    "'nested': {'list': [1, 'two', {'k': 'v'}], 'empty': {}}}";

// Keys appear in the fixture's order, which is sorted, because the reader keeps file order; the
// blob is shown as hex of the same Base64 the fixture holds.
QString plistlibRead() {
  return QStringLiteral(
      R"({"big"=i:-7, "blob"=m:%1, "name"="Grüße & <tags>", "nested"={"empty"={}, "list"=[i:1, "two", {"k"="v"}]}, )"
      R"("off"=false, "on"=true, "port"=i:8881, "ratio"=r:0.25, "when"=d:2026-12-12T14:05:00Z})")
      .arg(QString::fromLatin1(QByteArray::fromBase64("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDE=").toHex()));
}

// Runs a Python script with the arguments; its standard output, or a failure.
QString runPython(const QString& script, const QStringList& arguments, bool* ok) {
  // QProcess looks python3 up on the search path; the script goes through -c and the arguments
  // follow it.
  QProcess python;
  python.start(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), script} + arguments);
  *ok = python.waitForFinished(120000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
  // ok requires the process to finish within two minutes, exit normally and return 0; on failure
  // its standard error is logged.
  if (!*ok)
    qWarning("python3: %s", python.readAllStandardError().constData());
  // Standard output is returned even on failure, so callers must check ok.
  return QString::fromUtf8(python.readAllStandardOutput());
}

}  // namespace

void TestXMLDictionary::readsWhatPlistToolsWrite() {
  const DictPtr d = dict({});
  // The fixture's DOCTYPE public identifier differs from the one in kPlistHead, and its empty dict
  // is self-closing; the reader must accept both.
  QVERIFY(XMLDictionary::LoadXML(d, kPlistlibText));
  QCOMPARE(describe(d), plistlibRead());
}

void TestXMLDictionary::interoperatesWithPythonPlistlib() {
  // Skips rather than fails when python3 is not on the path.
  if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
    QSKIP("python3 is not installed");
  bool ok = false;
  // A bare import is enough to tell whether the module is present.
  runPython(QStringLiteral("import plistlib"), {}, &ok);
  if (!ok)
    QSKIP("python3 has no plistlib");
  // Both files live in a temporary directory that is removed when the test returns.
  QTemporaryDir dir;

  // A file plistlib writes now reads as the fixture above does.
  const QString theirs = dir.filePath(QStringLiteral("theirs.plist"));
  // kPlistlibSource is pasted into the script as a Python expression, and plistlib.dump writes it
  // to the path given as argv[1].
  runPython(QStringLiteral("import datetime, plistlib, sys\n"
                           "with open(sys.argv[1], 'wb') as f: plistlib.dump(%1, f)\n")
                .arg(QString::fromLatin1(kPlistlibSource)),
            {theirs}, &ok);
  QVERIFY(ok);
  const DictPtr read = dict({});
  // Read through the FolderItem overload, so decoding from a file is covered as well.
  QVERIFY(XMLDictionary::LoadXML(read, FolderItem(theirs)));
  QCOMPARE(describe(read), plistlibRead());

  // plistlib reads what we write, dates included.
  const QString ours = dir.filePath(QStringLiteral("ours.plist"));
  // A CR in both a key and a value, a UTC date, a 100-byte blob and empty containers show how
  // another reader sees the writer's output.
  const DictPtr written = dict({{"text", "Grüße & <b>\r\n"},
                                {"cr\r", "x"},
                                {"int", -42},
                                {"real", 1.5},
                                {"yes", true},
                                {"no", false},
                                {"when", Date(QDateTime(QDate(2026, 12, 12), QTime(14, 5), QTimeZone::utc()))},
                                {"blob", MemoryBlock(bytesUpTo(100))},
                                {"nested", dict({{"list", coll({1, "two", dict({})})}, {"empty", coll({})}})}});
  QVERIFY(XMLDictionary::SaveXML(written, FolderItem(ours), true));
  // The script turns the loaded plist into JSON with sorted keys. Bytes become hex, dates their
  // isoformat and floats their repr, so every type shows up in one string.
  const QString dumped = runPython(QStringLiteral(R"(import datetime, json, plistlib, sys
def plain(v):
    if isinstance(v, dict): return {k: plain(x) for k, x in v.items()}
    if isinstance(v, list): return [plain(x) for x in v]
    if isinstance(v, bytes): return 'bytes:' + v.hex()
    if isinstance(v, datetime.datetime): return 'date:' + v.isoformat()
    if isinstance(v, float): return 'real:' + repr(v)
    return v
with open(sys.argv[1], 'rb') as f: print(json.dumps(plain(plistlib.load(f)), sort_keys=True))
)"),
                                   {ours}, &ok);
  QVERIFY(ok);
  QCOMPARE(dumped.trimmed(),
           QStringLiteral(R"({"blob": "bytes:%1", "cr\r": "x", "int": -42, "nested": {"empty": [], )"
                          R"("list": [1, "two", {}]}, "no": false, "real": "real:1.5", )"
                          R"("text": "Gr\u00fc\u00dfe & <b>\r\n", "when": "date:2026-12-12T14:05:00", "yes": true})")
               .arg(QString::fromLatin1(bytesUpTo(100).toHex())));
}

void TestXMLDictionary::fileOperations() {
  QTemporaryDir dir;
  const FolderItem file(dir.filePath(QStringLiteral("dict.xml")));
  // A CR in a key and a nested collection check that the file path keeps what the string path
  // keeps.
  const DictPtr d = dict({{"k\r", "v"}, {"n", coll({1, 2})}});
  QVERIFY(XMLDictionary::SaveXML(d, file, false));
  QFile written(file.AbsolutePath());
  QVERIFY(written.open(QIODevice::ReadOnly));
  // The file's bytes are the UTF-8 form of ExportXMLString in the same dialect.
  QCOMPARE(QString::fromUtf8(written.readAll()), XMLDictionary::ExportXMLString(d, false));

  const DictPtr back = dict({});
  QVERIFY(XMLDictionary::LoadXML(back, file));
  QCOMPARE(describe(back), describe(d));

  // A missing file gives false, and so does saving into a folder that does not exist.
  QVERIFY(!XMLDictionary::LoadXML(back, FolderItem(dir.filePath(QStringLiteral("missing")))));
  QVERIFY(!XMLDictionary::SaveXML(d, FolderItem(dir.filePath(QStringLiteral("no/such/folder.xml"))), true));
  // A default FolderItem and a null dictionary throw NilObjectException instead of returning
  // false, for loading, saving and exporting alike.
  QVERIFY_THROWS_EXCEPTION(NilObjectException, XMLDictionary::SaveXML(d, FolderItem(), true));
  QVERIFY_THROWS_EXCEPTION(NilObjectException, XMLDictionary::SaveXML(nullptr, file, true));
  QVERIFY_THROWS_EXCEPTION(NilObjectException, XMLDictionary::LoadXML(back, FolderItem()));
  QVERIFY_THROWS_EXCEPTION(NilObjectException, XMLDictionary::LoadXML(nullptr, file));
  QVERIFY_THROWS_EXCEPTION(NilObjectException, XMLDictionary::ExportXMLString(nullptr, true));
}

void TestXMLDictionary::fileEncodings_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("read");  // empty: the file is refused and nothing is stored

  // Valid UTF-8 for a four-character string; rows that read it correctly expect goodRead.
  const QByteArray goodUtf8 = "<key>s</key><string>s\xc3\xbc\xc3\x9f\xe2\x82\xac</string>";  // "süß€"
  // Puts an optional declaration before a plist whose dict holds the given raw entries.
  const auto file = [](const QByteArray& declaration, const QByteArray& entries) {
    return declaration + "<plist version=\"1.0\"><dict>" + entries + "</dict></plist>\n";
  };
  const QByteArray utf8Declared = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  const QByteArray latin1Declared = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";
  // keep comes first because it is in the dictionary before loading.
  const QString goodRead = QStringLiteral("{\"keep\"=\"x\", \"s\"=\"s\u00fc\u00df\u20ac\"}");

  QTest::newRow("UTF-8 declared") << file(utf8Declared, goodUtf8) << goodRead;
  QTest::newRow("UTF-8, no declaration") << file({}, goodUtf8) << goodRead;
  QTest::newRow("UTF-8 with a byte-order mark") << "\xef\xbb\xbf" + file(utf8Declared, goodUtf8) << goodRead;
  // A hand edit in another value: read as anything but UTF-8, the good values would change.
  QTest::newRow("a Latin-1 byte among UTF-8 values")
      << file(utf8Declared, goodUtf8 + "<key>t</key><string>caf\xe9</string>") << QString();
  QTest::newRow("a Latin-1 byte, no declaration")
      << file({}, "<key>t</key><string>caf\xe9</string>" + goodUtf8) << QString();
  // A truncated multi-byte sequence is likewise refused.
  QTest::newRow("a UTF-8 sequence cut short")
      << file(utf8Declared, goodUtf8 + "<key>u</key><string>\xe2\x82</string>") << QString();
  // A declared ISO-8859-1 maps each byte to one character, so 0xE9 is é; the name matches
  // regardless of case or quote style.
  QTest::newRow("Latin-1 declared")
      << file(latin1Declared, "<key>t</key><string>caf\xe9</string>")
      << QStringLiteral("{\"keep\"=\"x\", \"t\"=\"caf\u00e9\"}");
  QTest::newRow("Latin-1 declared in single quotes, lower case")
      << file("<?xml version='1.0' encoding='iso-8859-1'?>", "<key>t</key><string>caf\xe9</string>")
      << QStringLiteral("{\"keep\"=\"x\", \"t\"=\"caf\u00e9\"}");
  // What is declared counts, even where the bytes would also be UTF-8.
  QTest::newRow("Latin-1 declared, bytes that are UTF-8 too")
      << file(latin1Declared, "<key>t</key><string>\xc3\xa9</string>")
      << QStringLiteral("{\"keep\"=\"x\", \"t\"=\"\u00c3\u00a9\"}");
  // Encoded as UTF-16 little endian with a byte-order mark, the file declares UTF-16 and must read
  // the same as the UTF-8 rows.
  QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
  QTest::newRow("UTF-16 with a byte-order mark")
      << QByteArray(utf16.encode(QString::fromUtf8(file("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n", goodUtf8))))
      << goodRead;
  // An encoding name that no codec knows refuses the file.
  QTest::newRow("an encoding nobody knows")
      << file("<?xml version=\"1.0\" encoding=\"X-NO-SUCH-CODE\"?>\n", "<key>t</key><string>x</string>")
      << QString();
}

// A file is read in the encoding it names, and refused whole when its bytes are not text in it.
void TestXMLDictionary::fileEncodings() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, read);
  QTemporaryDir dir;
  QFile file(dir.filePath(QStringLiteral("prefs.plist")));
  QVERIFY(file.open(QIODevice::WriteOnly));
  // Raw bytes are written, so the reader decides the encoding from the file itself.
  file.write(bytes);
  file.close();

  // keep shows that a refused file stores nothing at all.
  const DictPtr d = dict({{"keep", "x"}});
  // LoadXML must return true for exactly the rows that expect a read.
  QCOMPARE(XMLDictionary::LoadXML(d, FolderItem(file.fileName())), !read.isEmpty());
  QCOMPARE(describe(d), read.isEmpty() ? QStringLiteral("{\"keep\"=\"x\"}") : read);
}

// Q_OBJECT in this .cpp file needs its moc output, which the include after this line brings in.
VETRANO_TEST_MAIN(TestXMLDictionary)
#include "tst_xmldictionary.moc"
