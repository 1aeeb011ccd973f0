// Every kind of debug document, parsed and shown: console rows top-down, inspector rows, files.
#include "TestSupport.h"

#include "core/DataInspectorWindow.h"
#include "core/MVDebugSourceBrowser.h"
#include "core/MVPHPDebugManager.h"
#include "core/MVXMLExtensions.h"
#include "core/MainDebugWindow.h"
#include "framework/Listbox.h"
#include "framework/RuntimeException.h"
#include "shell/Pictures.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <pugixml.hpp>

namespace {

// Expected rows are written as text, so each picture is turned into a short label by comparing it
// with the shared 16-pixel pictures in turn; a null picture gives "-" and a picture equal to none
// of them gives "?", which no expectation uses.
QString iconName(const PicturePtr& picture) {
  if (!picture)
    return QStringLiteral("-");
  if (picture == exp_16())
    return QStringLiteral("exp");
  if (picture == about_16())
    return QStringLiteral("about");
  if (picture == picts_16())
    return QStringLiteral("picts");
  if (picture == help_16())
    return QStringLiteral("help");
  return QStringLiteral("?");
}

// Both helpers find the list by its object name on the window; consoleList reads the console's
// list and inspectorList the Data Inspector's key-value list.
Listbox* consoleList() { return MainDebugWindow()->Control<Listbox>(QStringLiteral("MainListBox")); }
Listbox* inspectorList() { return DataInspectorWindow()->Control<Listbox>(QStringLiteral("KVListBox")); }

// The console as "kind|icon|text" lines, top row first.
QStringList consoleRows() {
  QStringList rows;
  Listbox* list = consoleList();
  // The kind comes from the tag stored on column 1 and the text from the cell of column 1. Rows
  // are read top to bottom, so the first string is the row a user sees on top.
  for (int r = 0; r < list->ListCount(); ++r)
    rows << QStringLiteral("%1|%2|%3")
                .arg(list->CellTag(r, 1).StringValue(), iconName(list->RowPicture(r)), list->Cell(r, 1));
  return rows;
}

// Builds "name=value" per row from columns 0 and 1. An empty inspector gives an empty list, which
// the state tests compare against.
QStringList inspectorRows() {
  QStringList rows;
  Listbox* list = inspectorList();
  for (int r = 0; r < list->ListCount(); ++r)
    rows << list->Cell(r, 0) + QStringLiteral("=") + list->Cell(r, 1);
  return rows;
}

// Used for the fields the manager decodes from Base64: a variable's name and value, and a source
// file's name and contents.
QByteArray b64(const QByteArray& text) { return text.toBase64(); }

// Every field is written as an element, even when empty, so an empty class becomes an empty class
// element; the expectations show that this gives no "Class::" prefix. Each argument is wrapped in
// its own arg element inside one args element.
QByteArray call(const QByteArray& file, const QByteArray& cls, const QByteArray& function,
                const QByteArray& line, const QList<QByteArray>& args) {
  QByteArray xml = "<call><file>" + file + "</file><class>" + cls + "</class><function>" + function +
                   "</function><line>" + line + "</line><args>";
  for (const QByteArray& arg : args)
    xml += "<arg>" + arg + "</arg>";
  return xml + "</args></call>";
}

// Wraps the calls in exactly one trace element. Use traces to build documents with several trace
// elements, or with elements other than trace, inside data.
QByteArray trace(const QByteArray& calls) {
  return "<debug><type>trace</type><data><trace>" + calls + "</trace></data></debug>";
}

QByteArray traces(const QByteArray& traceElements) {
  return "<debug><type>trace</type><data>" + traceElements + "</data></debug>";
}

// Both parts are Base64-encoded, because the state handler decodes name and value from Base64.
QByteArray var(const QByteArray& info, const QByteArray& value) {
  return "<var><info>" + b64(info) + "</info><value>" + b64(value) + "</value></var>";
}

QByteArray states(const QByteArray& stateElements) {
  return "<debug><type>state</type><data>" + stateElements + "</data></debug>";
}

// Puts another console in the manager's place for the life of the object.
class ConsoleSwap {
 public:
  // Saves the console the manager holds and installs the given one. The manager must exist, since
  // its pointer is dereferenced at once. Declare the console before the swap, so the swap is
  // destroyed first and puts the old console back while the new one still lives.
  explicit ConsoleSwap(class MainDebugWindow* console)
      : myManager(App()->thePHPDebugManager.get()), myConsole(myManager->myDebugWindow) {
    myManager->myDebugWindow = console;
  }
  // Restores the saved console; the QPointer reads as null if that window was destroyed in the
  // meantime.
  ~ConsoleSwap() { myManager->myDebugWindow = myConsole; }

 private:
  // Borrowed from the application; the swap does not own it.
  MVPHPDebugManager* myManager;
  QPointer<class MainDebugWindow> myConsole;
};

// A console that keeps no rows, only what it was handed: "kind|icon|blanks|text" per row, top row
// last, and the characters of text, blanks not counted.
class RecordingConsole : public MainDebugWindow {
 public:
  // None of the overloads calls the base class, so no list row is made. The two shorter overloads
  // record zero leading blanks.
  void ShowString(int kind, const QString& text) override { record(kind, nullptr, 0, text); }
  void ShowString(int kind, const PicturePtr& picture, const QString& text) override {
    record(kind, picture, 0, text);
  }
  void ShowString(int kind, const PicturePtr& picture, qsizetype leadingBlanks,
                  const QString& text) override {
    record(kind, picture, leadingBlanks, text);
  }

  // Appended in call order. Trace rows are handed over separator first and top row last, as the
  // indent test shows.
  QStringList rows;
  // Counts only the text handed over, never the blanks, so handing indentation over as a count
  // keeps this linear.
  qint64 characters = 0;

 private:
  // Formats the kind, icon label, blank count and text of one call as a single string, and adds
  // the text length to the total.
  void record(int kind, const PicturePtr& picture, qsizetype leadingBlanks, const QString& text) {
    rows << QStringLiteral("%1|%2|%3|%4").arg(kind).arg(iconName(picture)).arg(leadingBlanks).arg(text);
    characters += text.size();
  }
};

// Every byte the XML library asks for, parse and path queries alike.
std::uint64_t theXmlBytes = 0;
// Adds every requested size and never subtracts on free. The total is therefore a running sum of
// bytes asked for, and costGrowsLinearly reads it as the difference between before and after one
// document.
void* countingAllocate(size_t size) {
  theXmlBytes += size;
  return std::malloc(size);
}
// Hands the block to free, matching the malloc in countingAllocate.
void countingDeallocate(void* block) { std::free(block); }

// A console whose nth row fails to go in, as a window operation may.
class FailingConsole : public MainDebugWindow {
 public:
  // Rows are counted from 1 across all three overloads together. Because the test is equality,
  // only the row whose number equals failingRow throws; every later row goes in normally.
  explicit FailingConsole(int failingRow) : myFailingRow(failingRow) {}

  void ShowString(int kind, const QString& text) override {
    failOnce();
    MainDebugWindow::ShowString(kind, text);
  }
  void ShowString(int kind, const PicturePtr& picture, const QString& text) override {
    failOnce();
    MainDebugWindow::ShowString(kind, picture, text);
  }
  void ShowString(int kind, const PicturePtr& picture, qsizetype leadingBlanks,
                  const QString& text) override {
    failOnce();
    MainDebugWindow::ShowString(kind, picture, leadingBlanks, text);
  }

 private:
  void failOnce() {
    // Throws before the base class adds the row, so the refused row never appears in the list.
    if (++myRows == myFailingRow)
      throw OutOfBoundsException(QStringLiteral("row refused"));
  }
  int myFailingRow;
  int myRows = 0;
};

}  // namespace

// Qt runs the private slots in declaration order. init runs before each test and clears both
// lists, but the source browser's files are never cleared, so the source tests read
// Files().back().
class DispatchTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The hooks are set before Init and before any document is processed, so every later allocation
  // by the XML library passes through the counter.
  void initTestCase() {
    // The library's default allocator is malloc and free, so blocks from before stay good.
    pugi::set_memory_management_functions(countingAllocate, countingDeallocate);
    App()->Init();
  }

  // Each test then sees only the console and inspector rows its own documents produce.
  void init() {
    consoleList()->DeleteAllRows();
    inspectorList()->DeleteAllRows();
  }

  void consoleRowsByDocument_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QStringList>("rows");

    const auto message = [](const QByteArray& text) {
      return "<debug><type>message</type><data>" + text + "</data></debug>";
    };
    // A "PHP[" prefix selects the exp icon. Message text is indented by two blanks, and message
    // rows carry kind 2.
    QTest::newRow("PHP[ message") << message("PHP[2] Notice: x") << QStringList{"2|exp|  PHP[2] Notice: x"};
    // Two blanks followed by "..." mark a continuation: kind 1, no icon, and two more blanks in
    // front of the text.
    QTest::newRow("continuation") << message("  ...more") << QStringList{"1|-|    ...more"};
    QTest::newRow("PHP without [") << message("PHP Notice") << QStringList{"2|about|  PHP Notice"};
    // One blank before "..." is not enough for a continuation, so this is an ordinary message with
    // the about icon.
    QTest::newRow("one blank before ...") << message(" ...x") << QStringList{"2|about|   ...x"};
    QTest::newRow("prefix is case-sensitive") << message("php[1]") << QStringList{"2|about|  php[1]"};
    // With no data element the text is empty and the row gets no icon, unlike a non-empty message,
    // which gets about.
    QTest::newRow("message without data")
        << QByteArray("<debug><type>message</type></debug>") << QStringList{"2|-|  "};
    // Entities are decoded, while the CDATA section that follows the text does not reach the row.
    QTest::newRow("entities and CDATA")
        << message("a &lt;b&gt; &#233;<![CDATA[ignored]]>")
        << QStringList{QStringLiteral("2|about|  a <b> \u00e9")};
    // Whitespace between elements and the XML declaration do not become part of the data text.
    QTest::newRow("whitespace between elements")
        << QByteArray("<?xml version=\"1.0\"?>\n<debug>\n  <type>message</type>\n  <data>hi</data>\n</debug>\n")
        << QStringList{"2|about|  hi"};

    // The last call ends up on top with the picts icon. Each row below it is indented two blanks
    // deeper, the file is shown as the part after its last slash, and an empty separator row
    // closes the trace at the bottom.
    QTest::newRow("trace of three calls")
        << trace(call("/srv/www/index.php", "", "main", "3", {}) +
                 call("/srv/www/cart.php", "Cart", "add", "42", {"3", "'x'"}) +
                 call("lib/db.php", "DB", "query", "7", {"'select 1'"}))
        << QStringList{"2|picts|  DB::query( 'select 1' ) [db.php : 7]",
                       "2|-|    Cart::add( 3, 'x' ) [cart.php : 42]",
                       "2|-|      main(  ) [index.php : 3]", "2|-|"};
    // Without calls only the separator row remains.
    QTest::newRow("trace without calls") << trace("") << QStringList{"2|-|"};
    // A missing class element gives the same row as an empty one.
    QTest::newRow("trace of one call without class")
        << QByteArray("<debug><type>trace</type><data><trace><call><file>a/b/c.php</file>"
                      "<function>f</function><line>12</line></call></trace></data></debug>")
        << QStringList{"2|picts|  f(  ) [c.php : 12]", "2|-|"};
    // An empty first argument drops out of the list entirely.
    QTest::newRow("empty leading argument")
        << trace(call("x.php", "", "f", "1", {"", "b"})) << QStringList{"2|picts|  f( b ) [x.php : 1]", "2|-|"};
    // An empty argument in the middle keeps its place, giving two commas in a row.
    QTest::newRow("empty middle argument")
        << trace(call("x.php", "", "f", "1", {"a", "", "c"}))
        << QStringList{"2|picts|  f( a, , c ) [x.php : 1]", "2|-|"};
    // Without a file element the file part of the row is empty, and the line still follows " : ".
    QTest::newRow("missing file")
        << QByteArray("<debug><type>trace</type><data><trace><call><function>f</function>"
                      "<line>12</line></call></trace></data></debug>")
        << QStringList{"2|picts|  f(  ) [ : 12]", "2|-|"};
    // A path ending in a slash has nothing after its last slash, so the file part is empty.
    QTest::newRow("file ending in a slash")
        << trace(call("dir/", "", "f", "1", {})) << QStringList{"2|picts|  f(  ) [ : 1]", "2|-|"};
    // Two trace elements: the positional paths pick the call at each position in either trace
    // and take the first in document order.
    QTest::newRow("two traces")
        << QByteArray("<debug><type>trace</type><data><trace>" +
                      call("a.php", "", "a1", "1", {"x"}) + call("a.php", "", "a2", "2", {}) +
                      "</trace><trace>" + call("b.php", "", "b1", "3", {}) +
                      call("b.php", "", "b2", "4", {}) + call("b.php", "", "b3", "5", {"y"}) +
                      "</trace></data></debug>")
        << QStringList{"2|picts|  (  ) [ : ]", "2|-|    (  ) [ : ]", "2|-|      b3( y ) [b.php : 5]",
                       "2|-|        a2(  ) [a.php : 2]", "2|-|          a1( x ) [a.php : 1]", "2|-|"};
    // Each field of a position is the first found among the calls at that position, so a call
    // lacking a field takes it from the same position in a later trace.
    QTest::newRow("two traces, fields from either")
        << traces(
               "<trace><call><function>f</function><args><arg>1</arg></args></call></trace>"
               "<trace><call><class>C</class><file>x/b.php</file><line>9</line>"
               "<args><arg>2</arg><arg>3</arg></args></call></trace>")
        << QStringList{"2|picts|  (  ) [ : ]", "2|-|    C::f( 1, 3,  ) [b.php : 9]", "2|-|"};
    // An empty trace after the real one adds no positions; the rows are those of the first trace
    // alone.
    QTest::newRow("empty trace after the trace")
        << traces("<trace>" + call("a.php", "", "f", "1", {}) + call("b.php", "", "g", "2", {}) +
                  "</trace><trace/>")
        << QStringList{"2|picts|  g(  ) [b.php : 2]", "2|-|    f(  ) [a.php : 1]", "2|-|"};
    // Worked example: one call in total gives one position, filled from the only call found there.
    QTest::newRow("empty trace before the trace")
        << traces("<trace/><trace>" + call("a.php", "", "f", "1", {}) + "</trace>")
        << QStringList{"2|picts|  f(  ) [a.php : 1]", "2|-|"};
    // The second data element's call counts toward the positions but not toward the fields. There
    // are two calls in total, so there are two positions: position 1 takes f from the first data
    // element, g is never shown, and position 2 has nothing, which gives the empty top row.
    QTest::newRow("traces in two data elements")
        << QByteArray("<debug><type>trace</type><data><trace>" + call("a.php", "", "f", "1", {}) +
                      "</trace></data><data><trace>" + call("b.php", "", "g", "2", {}) +
                      "</trace></data></debug>")
        << QStringList{"2|picts|  (  ) [ : ]", "2|-|    f(  ) [a.php : 1]", "2|-|"};
    // Text and elements other than call between the calls are skipped and take no position.
    QTest::newRow("other elements among the calls")
        << trace("<note>x</note>" + call("a.php", "", "f", "1", {}) + "text<note/>" +
                 call("b.php", "", "g", "2", {}))
        << QStringList{"2|picts|  g(  ) [b.php : 2]", "2|-|    f(  ) [a.php : 1]", "2|-|"};
    // Two argument lists in one call: three arguments; the first is the first of both lists,
    // the second the only second one, and the third position is empty.
    QTest::newRow("two argument lists")
        << trace(
               "<call><function>f</function><args><arg>a</arg><arg>b</arg></args>"
               "<args><arg>c</arg></args></call>")
        << QStringList{"2|picts|  f( a, b,  ) [ : ]", "2|-|"};
    // An empty argument list before a filled one adds no positions. Two arguments in total give
    // two positions, filled from the second list.
    QTest::newRow("argument list without arguments before one with")
        << trace("<call><function>f</function><args/><args><arg>a</arg><arg>b</arg></args></call>")
        << QStringList{"2|picts|  f( a, b ) [ : ]", "2|-|"};

    // A reference to U+0000 is a character like another: the text goes on after it.
    const QString nul(QChar(0));
    // Decimal, hex and zero-padded hex forms all give U+0000, and each is kept in the row.
    QTest::newRow("NUL reference in a message")
        << message("a&#0;b&#x0;c&#x000;d") << QStringList{"2|about|  a" + nul + "b" + nul + "c" + nul + "d"};
    const QByteArray nulType = "<debug><type>message&#0;x</type><data>1</data></debug>";
    // The NUL makes the type unknown, so the row takes the help icon and shows the quoted type
    // followed by the whole document.
    QTest::newRow("NUL reference in the type")
        << nulType << QStringList{"2|help|'message" + nul + "x': " + QString::fromUtf8(nulType)};
    // The file part is still cut after the last slash, so the NUL inside a directory name never
    // reaches the row.
    QTest::newRow("NUL reference in a file path")
        << trace(call("a/b&#0;/c.php", "", "f", "1", {})) << QStringList{"2|picts|  f(  ) [c.php : 1]", "2|-|"};
    // In the other fields the NUL is kept where it stands, including inside the line number.
    QTest::newRow("NUL references in the other fields of a call")
        << trace(call("x.php", "C&#0;D", "f&#0;g", "1&#0;2", {"a&#0;b", "c"}))
        << QStringList{"2|picts|  C" + nul + "D::f" + nul + "g( a" + nul + "b, c ) [x.php : 1" + nul + "2]", "2|-|"};
    // Here the CDATA section is the data's only content; it is shown raw, and its reference is not
    // decoded.
    QTest::newRow("reference in a CDATA section") << message("<![CDATA[a&#0;b]]>") << QStringList{"2|about|  a&#0;b"};
    // The five named entities plus decimal, hex, zero-padded and astral numeric references are all
    // decoded.
    QTest::newRow("every kind of reference")
        << message("&lt;&gt;&amp;&quot;&apos;&#65;&#x42;&#0067;&#x1F600;")
        << QStringList{QStringLiteral("2|about|  <>&\"'ABC\U0001F600")};
    // An uppercase X, empty digits, a missing semicolon, bad hex, unknown names, a sign, and a
    // bare ampersand are all left exactly as written.
    QTest::newRow("references that are not")
        << message("&#X41; &#; &#x; &#12 &#x4G; &foo; &amp &#-1; & &#")
        << QStringList{"2|about|  &#X41; &#; &#x; &#12 &#x4G; &foo; &amp &#-1; & &#"};
    // A lone surrogate, a value past U+10FFFF and a decimal too long to fit each become U+FFFD.
    QTest::newRow("references beyond Unicode")
        << message("&#xD800;|&#x110000;|&#99999999999999999999;")
        << QStringList{QStringLiteral("2|about|  \uFFFD|\uFFFD|\uFFFD")};
    // The parser would read a document with a NUL byte as the part before it.
    const QByteArray nulAfter = message("a") + QByteArray("\0tail", 5);
    // A parse failure gives two rows: the error row on top and, below it, the whole received text
    // including the NUL.
    QTest::newRow("NUL byte after the document")
        << nulAfter << QStringList{"2|-|Vetrano: Internal erro [XML]", "2|-|" + QString::fromUtf8(nulAfter)};
    // The length 51 is passed explicitly so the embedded NUL is kept; a plain literal would stop
    // at it.
    const QByteArray nulInside = QByteArray("<debug><type>message</type><data>a\0b</data></debug>", 51);
    QTest::newRow("NUL byte in a text")
        << nulInside << QStringList{"2|-|Vetrano: Internal erro [XML]", "2|-|" + QString::fromUtf8(nulInside)};

    // For an unknown type the row shows the type in quotes, followed by the whole document.
    const QByteArray other = "<debug><type>boom</type><data>1</data></debug>";
    QTest::newRow("unknown type") << other << QStringList{"2|help|'boom': " + QString::fromUtf8(other)};
    const QByteArray upper = "<debug><type>MESSAGE</type><data>1</data></debug>";
    QTest::newRow("type names are case-sensitive")
        << upper << QStringList{"2|help|'MESSAGE': " + QString::fromUtf8(upper)};
    // A missing type gives an empty name in the quotes.
    const QByteArray noType = "<debug><data>1</data></debug>";
    QTest::newRow("missing type") << noType << QStringList{"2|help|'': " + QString::fromUtf8(noType)};
    // Another root element is treated like a missing type, not like a parse error.
    const QByteArray otherRoot = "<bug><type>message</type><data>1</data></bug>";
    QTest::newRow("other root element")
        << otherRoot << QStringList{"2|help|'': " + QString::fromUtf8(otherRoot)};

    // Text that does not parse produces the error row followed by the text itself.
    QTest::newRow("not XML") << QByteArray("hello there")
                             << QStringList{"2|-|Vetrano: Internal erro [XML]", "2|-|hello there"};
    QTest::newRow("empty text") << QByteArray() << QStringList{"2|-|Vetrano: Internal erro [XML]", "2|-|"};
    QTest::newRow("end tag alone")
        << QByteArray("</debug>") << QStringList{"2|-|Vetrano: Internal erro [XML]", "2|-|</debug>"};
    // Two documents back to back do not form one document, so the whole text fails to parse.
    const QByteArray twoDocuments = message("a") + message("b");
    QTest::newRow("two documents in one text")
        << twoDocuments
        << QStringList{"2|-|Vetrano: Internal erro [XML]", "2|-|" + QString::fromUtf8(twoDocuments)};
    QTest::newRow("text after the document")
        << message("a") + "tail" << QStringList{"2|-|Vetrano: Internal erro [XML]", "2|-|" + QString::fromUtf8(message("a") + "tail")};
    // A trailing line end after the root element is accepted.
    QTest::newRow("trailing line end") << message("a") + "\r\n" << QStringList{"2|about|  a"};
    // Ten letters repeated five times would be fifty; the expectation shows the reference left
    // unexpanded as "&b;".
    const QByteArray entity =
        "<!DOCTYPE debug [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>"
        "<debug><type>message</type><data>&b;</data></debug>";
    QTest::newRow("DTD entities are not expanded") << entity << QStringList{"2|about|  &b;"};
  }

  // Compares the whole console, so any extra or missing row fails the case.
  void consoleRowsByDocument() {
    QFETCH(QByteArray, document);
    QFETCH(QStringList, rows);
    App()->thePHPDebugManager->processIncoming(document);
    QCOMPARE(consoleRows(), rows);
  }

  void rowsBeforeAFailureStayBelowTheErrorRows() {
    // The separator and four calls go in; the fifth call's row fails.
    QByteArray calls;
    // Six calls, so with the separator there are seven rows to hand over.
    for (int i = 1; i <= 6; ++i)
      calls += call("f.php", "", "f" + QByteArray::number(i), QByteArray::number(i), {});
    const QByteArray document = trace(calls);

    // Row 6 is the fifth call, since the separator is row 1.
    FailingConsole failing(6);
    failing.RaiseOpen();
    const ConsoleSwap swap(&failing);
    App()->thePHPDebugManager->processIncoming(document);

    // Reads the failing console's own list, not the application's console.
    Listbox* list = failing.Control<Listbox>(QStringLiteral("MainListBox"));
    QStringList rows;
    for (int r = 0; r < list->ListCount(); ++r)
      rows << list->Cell(r, 1);
    // The error rows go in on top of the rows already present. f4 through f1 keep their indents, 6
    // to 12 blanks, and f5 and f6 never appear.
    QCOMPARE(rows, (QStringList{"Vetrano: Internal erro [OOBE]", QString::fromUtf8(document),
                                "      f4(  ) [f.php : 4]", "        f3(  ) [f.php : 3]",
                                "          f2(  ) [f.php : 2]", "            f1(  ) [f.php : 1]", ""}));
  }

  void bytesOutsideUtf8AreKeptAsLatin1() {
    // The byte 0xE9 is not valid UTF-8 here, so the text is read as Latin-1 and becomes é.
    App()->thePHPDebugManager->processIncoming("<debug><type>message</type><data>caf\xe9</data></debug>");
    QCOMPARE(consoleRows(), QStringList{QStringLiteral("2|about|  caf\u00e9")});
  }

  // Each state document appends to the inspector; nothing between the documents clears it.
  void stateAppendsVariablesInOrder() {
    auto* manager = App()->thePHPDebugManager.get();
    manager->processIncoming("<debug><type>state</type><data><state><var><info>" + b64("$a") +
                             "</info><value>" + b64("1") + "</value></var></state></data></debug>");
    manager->processIncoming("<debug><type>state</type><data><state><var><info>" + b64("$b") +
                             "</info><value>" + b64("two words") + "</value></var><var><info>" +
                             b64("$c") + "</info><value>" + b64("caf\xc3\xa9") +
                             "</value></var></state></data></debug>");
    // No state element, and a variable whose Base64 is broken: decoded leniently, no error row.
    manager->processIncoming("<debug><type>state</type><data/></debug>");
    manager->processIncoming("<debug><type>state</type><data><state><var><info>JGQ*</info>"
                             "<value></value></var></state></data></debug>");
    // The fourth row is the leniently decoded name with an empty value.
    QCOMPARE(inspectorRows(), (QStringList{"$a=1", "$b=two words", QStringLiteral("$c=caf\u00e9"), "$d="}));
    // State documents write nothing to the console.
    QVERIFY(consoleRows().isEmpty());
  }

  // Several state elements: variable i stands for the variables at position i in any of them, and
  // its name and value are each the first found among those, in document order.
  void stateRowsByDocument_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QStringList>("rows");

    // An empty state after the real one changes nothing.
    QTest::newRow("empty state after the state")
        << states("<state>" + var("$a", "1") + var("$b", "2") + "</state><state/>")
        << QStringList{"$a=1", "$b=2"};
    QTest::newRow("empty state before the state")
        << states("<state/><state>" + var("$a", "1") + "</state>") << QStringList{"$a=1"};
    // Three variables in total give three positions; the third has no name or value found at its
    // position, so it shows "=".
    QTest::newRow("two states") << states("<state>" + var("$a", "1") + var("$b", "2") + "</state><state>" +
                                          var("$c", "3") + "</state>")
                                << QStringList{"$a=1", "$b=2", "="};
    QTest::newRow("name and value from different states")
        << states("<state><var><value>" + b64("1") + "</value></var></state><state>" + var("$c", "3") +
                  "</state>")
        << QStringList{"$c=1", "="};
    // Base64 "JGFi" "Y2Q=" is "$ab" "cd", "dHdv" "IHdvcmRz" is "two" " words"; the NUL between is
    // no Base64 character and is passed over.
    QTest::newRow("NUL references in a name and a value")
        << states("<state><var><info>JGFi&#0;Y2Q=</info><value>dHdv&#x0;IHdvcmRz</value></var></state>")
        << QStringList{"$abcd=two words"};
    // Elements other than var inside a state take no position.
    QTest::newRow("other elements among the variables")
        << states("<state><x/>" + var("$a", "1") + "<x/>" + var("$b", "2") + "</state>")
        << QStringList{"$a=1", "$b=2"};
  }

  // Besides the inspector rows, checks that the console stayed empty.
  void stateRowsByDocument() {
    QFETCH(QByteArray, document);
    QFETCH(QStringList, rows);
    App()->thePHPDebugManager->processIncoming(document);
    QCOMPARE(inspectorRows(), rows);
    QVERIFY(consoleRows().isEmpty());
  }

  // The recording console shows that indentation is handed over as a count of blanks rather than
  // inside the text.
  void traceRowsHandTheirIndentAsACount() {
    RecordingConsole console;
    const ConsoleSwap swap(&console);
    App()->thePHPDebugManager->processIncoming(trace(call("a.php", "", "f", "1", {}) +
                                                     call("b.php", "B", "g", "2", {"x"}) +
                                                     call("c.php", "", "h", "3", {})));
    // Worked example: three calls hand over the separator first, then f with 6 blanks, g with 4
    // and h with 2; only the last, top row has the picts icon.
    QCOMPARE(console.rows, (QStringList{"2|-|0|", "2|-|6|f(  ) [a.php : 1]", "2|-|4|B::g( x ) [b.php : 2]",
                                        "2|picts|2|h(  ) [c.php : 3]"}));
  }

  // What a document costs, at n and at 10n: the characters handed to the console and the Data
  // Inspector, the bytes the XML library allocates, and the nodes walked. Each grows about
  // tenfold when the cost is linear, and about a hundredfold where one positional path is
  // evaluated per item or the indentation is handed over as text.
  void costGrowsLinearly_data() {
    // Each row gives a generator for a document of size n, together with the n to start from.
    QTest::addColumn<std::function<QByteArray(int)>>("make");
    QTest::addColumn<int>("n");

    // Empty call elements keep each position as cheap as it can be.
    const auto emptyCalls = [](int n) { return QByteArray("<call/>").repeated(n); };
    QTest::newRow("deep trace of empty calls")
        << std::function([=](int n) { return trace(emptyCalls(n)); }) << 2000;
    QTest::newRow("deep trace of full calls") << std::function([](int n) {
      QByteArray calls;
      for (int i = 0; i < n; ++i)
        calls += call("/srv/www/m" + QByteArray::number(i) + ".php", "M", "handle", QByteArray::number(i),
                      {"$a", "1"});
      return trace(calls);
    }) << 1000;
    QTest::newRow("one call, many arguments") << std::function([](int n) {
      return trace("<call><function>f</function><args>" + QByteArray("<arg>x</arg>").repeated(n) +
                   "</args></call>");
    }) << 2000;
    QTest::newRow("one call, many argument lists") << std::function([](int n) {
      return trace("<call><function>f</function>" + QByteArray("<args><arg>x</arg></args>").repeated(n) +
                   "</call>");
    }) << 2000;
    // Two traces of n calls each give 2n positions.
    QTest::newRow("two traces") << std::function([=](int n) {
      return traces("<trace>" + emptyCalls(n) + "</trace><trace>" + emptyCalls(n) + "</trace>");
    }) << 1000;
    QTest::newRow("trace and an empty trace")
        << std::function([=](int n) { return traces("<trace>" + emptyCalls(n) + "</trace><trace/>"); })
        << 2000;
    // n traces holding one call each give n positions, one per trace.
    QTest::newRow("many traces of one call")
        << std::function([](int n) { return traces(QByteArray("<trace><call/></trace>").repeated(n)); })
        << 2000;
    QTest::newRow("state and an empty state") << std::function([](int n) {
      return states("<state>" + var("$v", "value").repeated(n) + "</state><state/>");
    }) << 1000;
    QTest::newRow("many states of one variable")
        << std::function([](int n) { return states(("<state>" + var("$v", "1") + "</state>").repeated(n)); })
        << 1000;
    // The whole document is echoed into the unknown-type row, so the characters grow with n.
    QTest::newRow("unknown type") << std::function([](int n) {
      return "<debug><type>x</type><data>" + QByteArray(n, 'd') + "</data></debug>";
    }) << 20000;
    // An opening tag followed by n '<' characters fails to parse, and the failing text is echoed
    // in full.
    QTest::newRow("not XML") << std::function([](int n) { return "<debug>" + QByteArray(n, '<'); }) << 20000;
    // Nesting n levels deep inside data checks the cost of deep documents.
    QTest::newRow("deeply nested data") << std::function([](int n) {
      return "<debug><type>message</type><data>" + QByteArray("<a>").repeated(n) +
             QByteArray("</a>").repeated(n) + "</data></debug>";
    }) << 20000;
    // n attributes on the root element, which no handler reads.
    QTest::newRow("many attributes") << std::function([](int n) {
      QByteArray attributes;
      for (int i = 0; i < n; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"\"";
      return "<debug" + attributes + "><type>trace</type><data><trace><call/></trace></data></debug>";
    }) << 2000;
  }

  // Runs the generator at n and at 10n and compares the three costs of the two runs.
  void costGrowsLinearly() {
    QFETCH(std::function<QByteArray(int)>, make);
    QFETCH(int, n);

    struct Cost {
      qint64 characters;
      std::uint64_t xmlBytes;
      std::uint64_t visitedNodes;
    };
    const auto costOf = [](const QByteArray& document) {
      // The inspector is cleared first, because state documents append to it and its rows are
      // counted.
      inspectorList()->DeleteAllRows();
      RecordingConsole console;
      const ConsoleSwap swap(&console);
      // The counters only ever grow, so each cost is taken as the difference between a snapshot
      // and the value after processing.
      const std::uint64_t xmlBytes = theXmlBytes;
      const std::uint64_t visitedNodes = MVXMLExtensions::VisitedNodes();
      App()->thePHPDebugManager->processIncoming(document);
      qint64 characters = console.characters;
      for (const QString& row : inspectorRows())
        characters += row.size();
      return Cost{characters, theXmlBytes - xmlBytes, MVXMLExtensions::VisitedNodes() - visitedNodes};
    };
    const Cost small = costOf(make(n));
    const Cost large = costOf(make(10 * n));

    // Allows at most 13 times the small cost, which is tenfold plus some slack; max with 1 keeps a
    // zero small cost from failing the check. For example, small 1000 allows up to 13000, while
    // quadratic growth would give about 100000.
    const auto linear = [](double small, double large) { return large <= 13 * std::max(small, 1.0); };
    QVERIFY2(linear(small.characters, large.characters),
             qPrintable(QStringLiteral("characters %1 -> %2").arg(small.characters).arg(large.characters)));
    QVERIFY2(linear(small.xmlBytes, large.xmlBytes),
             qPrintable(QStringLiteral("XML bytes %1 -> %2").arg(small.xmlBytes).arg(large.xmlBytes)));
    QVERIFY2(linear(small.visitedNodes, large.visitedNodes),
             qPrintable(QStringLiteral("nodes %1 -> %2").arg(small.visitedNodes).arg(large.visitedNodes)));
  }

  // Round-tripping the contents through Latin-1 shows that each source byte became one character,
  // with no UTF-8 decoding.
  void sourceFilesPassThroughByteForByte() {
    auto* manager = App()->thePHPDebugManager.get();
    const QByteArray latin1 = "<?php echo 'caf\xe9'; ?>";
    manager->processIncoming("<debug><type>source</type><data><name>" + b64("/srv/a.php") +
                             "</name><source>" + b64(latin1) + "</source></data></debug>");
    // Files from earlier tests remain, so the newest is at the back.
    const auto& files = MVDebugSourceBrowser()->Files();
    QVERIFY(!files.empty());
    QCOMPARE(files.back().myFileName, QStringLiteral("/srv/a.php"));
    QCOMPARE(files.back().myFileContents.toLatin1(), latin1);
    // A received source file is announced on the info line rather than in the console.
    QCOMPARE(MainDebugWindow()->Control<QLabel>(QStringLiteral("MainInfoField"))->text(),
             QStringLiteral("'/srv/a.php' received"));
    QVERIFY(consoleRows().isEmpty());
  }

  void sourceNameGoesOnAfterANulReference() {
    // "L3Nydi9h" "L251bC5waHA=" is "/srv/a" "/nul.php".
    App()->thePHPDebugManager->processIncoming("<debug><type>source</type><data><name>L3Nydi9h&#0;L251bC5waHA=</name><source>" +
                             b64("x") + "</source></data></debug>");
    QCOMPARE(MVDebugSourceBrowser()->Files().back().myFileName, QStringLiteral("/srv/a/nul.php"));
  }

  // The windows outlive the manager: once it has gone, none of them reaches it, and the manager
  // that takes its place is the one they reach.
  void windowsForgetAManagerThatWent() {
    // Set beforehand, so a later change shows whether the info line was reached.
    QLabel* infoLine = MainDebugWindow()->Control<QLabel>(QStringLiteral("MainInfoField"));
    infoLine->setText(QStringLiteral("before"));
    // If the test fails before Init runs again, the guard still restores a manager for the tests
    // that follow.
    const auto restore = qScopeGuard([] {
      if (!App()->thePHPDebugManager)
        App()->Init();
    });
    // Destroying the manager is expected to leave the window's myManager null, which is checked
    // next.
    App()->thePHPDebugManager.reset();
    QCOMPARE(MainDebugWindow()->myManager, nullptr);

    // The browser still stores the file without a manager.
    MVDebugSourceBrowser()->ShowSource(QStringLiteral("/srv/late.php"), QStringLiteral("<?php"));
    QCOMPARE(MVDebugSourceBrowser()->Files().back().myFileName, QStringLiteral("/srv/late.php"));
    QCOMPARE(infoLine->text(), QStringLiteral("before"));  // reached through the manager only

    // After Init the window holds the new manager, and documents reach the info line through it
    // again.
    App()->Init();
    QCOMPARE(MainDebugWindow()->myManager, App()->thePHPDebugManager.get());
    App()->thePHPDebugManager->processIncoming("<debug><type>source</type><data><name>" + b64("/srv/new.php") +
                                               "</name><source>" + b64("<?php") + "</source></data></debug>");
    QCOMPARE(infoLine->text(), QStringLiteral("'/srv/new.php' received"));
  }
};

VETRANO_TEST_MAIN(DispatchTest)
#include "tst_dispatch.moc"
