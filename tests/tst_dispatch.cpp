// Every kind of debug document, parsed and shown: console rows top-down, inspector rows, files.
#include "TestSupport.h"

#include "core/DataInspectorWindow.h"
#include "core/MVDebugSourceBrowser.h"
#include "core/MVPHPDebugManager.h"
#include "core/MainDebugWindow.h"
#include "framework/Listbox.h"
#include "framework/RuntimeException.h"
#include "shell/Pictures.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace {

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

Listbox* consoleList() { return MainDebugWindow()->Control<Listbox>(QStringLiteral("MainListBox")); }
Listbox* inspectorList() { return DataInspectorWindow()->Control<Listbox>(QStringLiteral("KVListBox")); }

// The console as "kind|icon|text" lines, top row first.
QStringList consoleRows() {
  QStringList rows;
  Listbox* list = consoleList();
  for (int r = 0; r < list->ListCount(); ++r)
    rows << QStringLiteral("%1|%2|%3")
                .arg(list->CellTag(r, 1).StringValue(), iconName(list->RowPicture(r)), list->Cell(r, 1));
  return rows;
}

QStringList inspectorRows() {
  QStringList rows;
  Listbox* list = inspectorList();
  for (int r = 0; r < list->ListCount(); ++r)
    rows << list->Cell(r, 0) + QStringLiteral("=") + list->Cell(r, 1);
  return rows;
}

QByteArray b64(const QByteArray& text) { return text.toBase64(); }

QByteArray call(const QByteArray& file, const QByteArray& cls, const QByteArray& function,
                const QByteArray& line, const QList<QByteArray>& args) {
  QByteArray xml = "<call><file>" + file + "</file><class>" + cls + "</class><function>" + function +
                   "</function><line>" + line + "</line><args>";
  for (const QByteArray& arg : args)
    xml += "<arg>" + arg + "</arg>";
  return xml + "</args></call>";
}

QByteArray trace(const QByteArray& calls) {
  return "<debug><type>trace</type><data><trace>" + calls + "</trace></data></debug>";
}

// A console whose nth row fails to go in, as a window operation may.
class FailingConsole : public MainDebugWindow {
 public:
  explicit FailingConsole(int failingRow) : myFailingRow(failingRow) {}

  void ShowString(int kind, const QString& text) override {
    failOnce();
    MainDebugWindow::ShowString(kind, text);
  }
  void ShowString(int kind, const PicturePtr& picture, const QString& text) override {
    failOnce();
    MainDebugWindow::ShowString(kind, picture, text);
  }

 private:
  void failOnce() {
    if (++myRows == myFailingRow)
      throw OutOfBoundsException(QStringLiteral("row refused"));
  }
  int myFailingRow;
  int myRows = 0;
};

}  // namespace

class DispatchTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { App()->Init(); }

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
    QTest::newRow("PHP[ message") << message("PHP[2] Notice: x") << QStringList{"2|exp|  PHP[2] Notice: x"};
    QTest::newRow("continuation") << message("  ...more") << QStringList{"1|-|    ...more"};
    QTest::newRow("PHP without [") << message("PHP Notice") << QStringList{"2|about|  PHP Notice"};
    QTest::newRow("one blank before ...") << message(" ...x") << QStringList{"2|about|   ...x"};
    QTest::newRow("prefix is case-sensitive") << message("php[1]") << QStringList{"2|about|  php[1]"};
    QTest::newRow("message without data")
        << QByteArray("<debug><type>message</type></debug>") << QStringList{"2|-|  "};
    QTest::newRow("entities and CDATA")
        << message("a &lt;b&gt; &#233;<![CDATA[ignored]]>")
        << QStringList{QStringLiteral("2|about|  a <b> \u00e9")};
    QTest::newRow("whitespace between elements")
        << QByteArray("<?xml version=\"1.0\"?>\n<debug>\n  <type>message</type>\n  <data>hi</data>\n</debug>\n")
        << QStringList{"2|about|  hi"};

    QTest::newRow("trace of three calls")
        << trace(call("/srv/www/index.php", "", "main", "3", {}) +
                 call("/srv/www/cart.php", "Cart", "add", "42", {"3", "'x'"}) +
                 call("lib/db.php", "DB", "query", "7", {"'select 1'"}))
        << QStringList{"2|picts|  DB::query( 'select 1' ) [db.php : 7]",
                       "2|-|    Cart::add( 3, 'x' ) [cart.php : 42]",
                       "2|-|      main(  ) [index.php : 3]", "2|-|"};
    QTest::newRow("trace without calls") << trace("") << QStringList{"2|-|"};
    QTest::newRow("trace of one call without class")
        << QByteArray("<debug><type>trace</type><data><trace><call><file>a/b/c.php</file>"
                      "<function>f</function><line>12</line></call></trace></data></debug>")
        << QStringList{"2|picts|  f(  ) [c.php : 12]", "2|-|"};
    QTest::newRow("empty leading argument")
        << trace(call("x.php", "", "f", "1", {"", "b"})) << QStringList{"2|picts|  f( b ) [x.php : 1]", "2|-|"};
    QTest::newRow("empty middle argument")
        << trace(call("x.php", "", "f", "1", {"a", "", "c"}))
        << QStringList{"2|picts|  f( a, , c ) [x.php : 1]", "2|-|"};
    QTest::newRow("missing file")
        << QByteArray("<debug><type>trace</type><data><trace><call><function>f</function>"
                      "<line>12</line></call></trace></data></debug>")
        << QStringList{"2|picts|  f(  ) [ : 12]", "2|-|"};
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

    const QByteArray other = "<debug><type>boom</type><data>1</data></debug>";
    QTest::newRow("unknown type") << other << QStringList{"2|help|'boom': " + QString::fromUtf8(other)};
    const QByteArray upper = "<debug><type>MESSAGE</type><data>1</data></debug>";
    QTest::newRow("type names are case-sensitive")
        << upper << QStringList{"2|help|'MESSAGE': " + QString::fromUtf8(upper)};
    const QByteArray noType = "<debug><data>1</data></debug>";
    QTest::newRow("missing type") << noType << QStringList{"2|help|'': " + QString::fromUtf8(noType)};
    const QByteArray otherRoot = "<bug><type>message</type><data>1</data></bug>";
    QTest::newRow("other root element")
        << otherRoot << QStringList{"2|help|'': " + QString::fromUtf8(otherRoot)};

    QTest::newRow("not XML") << QByteArray("hello there")
                             << QStringList{"2|-|Vetrano: Internal erro [XML]", "2|-|hello there"};
    QTest::newRow("empty text") << QByteArray() << QStringList{"2|-|Vetrano: Internal erro [XML]", "2|-|"};
    QTest::newRow("end tag alone")
        << QByteArray("</debug>") << QStringList{"2|-|Vetrano: Internal erro [XML]", "2|-|</debug>"};
    const QByteArray twoDocuments = message("a") + message("b");
    QTest::newRow("two documents in one text")
        << twoDocuments
        << QStringList{"2|-|Vetrano: Internal erro [XML]", "2|-|" + QString::fromUtf8(twoDocuments)};
    QTest::newRow("text after the document")
        << message("a") + "tail" << QStringList{"2|-|Vetrano: Internal erro [XML]", "2|-|" + QString::fromUtf8(message("a") + "tail")};
    QTest::newRow("trailing line end") << message("a") + "\r\n" << QStringList{"2|about|  a"};
    const QByteArray entity =
        "<!DOCTYPE debug [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>"
        "<debug><type>message</type><data>&b;</data></debug>";
    QTest::newRow("DTD entities are not expanded") << entity << QStringList{"2|about|  &b;"};
  }

  void consoleRowsByDocument() {
    QFETCH(QByteArray, document);
    QFETCH(QStringList, rows);
    App()->thePHPDebugManager->processIncoming(document);
    QCOMPARE(consoleRows(), rows);
  }

  void rowsBeforeAFailureStayBelowTheErrorRows() {
    // The separator and four calls go in; the fifth call's row fails.
    QByteArray calls;
    for (int i = 1; i <= 6; ++i)
      calls += call("f.php", "", "f" + QByteArray::number(i), QByteArray::number(i), {});
    const QByteArray document = trace(calls);

    FailingConsole failing(6);
    failing.RaiseOpen();
    MVPHPDebugManager* manager = App()->thePHPDebugManager.get();
    const QPointer<class MainDebugWindow> console = manager->myDebugWindow;
    manager->myDebugWindow = &failing;
    manager->processIncoming(document);
    manager->myDebugWindow = console;

    Listbox* list = failing.Control<Listbox>(QStringLiteral("MainListBox"));
    QStringList rows;
    for (int r = 0; r < list->ListCount(); ++r)
      rows << list->Cell(r, 1);
    QCOMPARE(rows, (QStringList{"Vetrano: Internal erro [OOBE]", QString::fromUtf8(document),
                                "      f4(  ) [f.php : 4]", "        f3(  ) [f.php : 3]",
                                "          f2(  ) [f.php : 2]", "            f1(  ) [f.php : 1]", ""}));
  }

  void bytesOutsideUtf8AreKeptAsLatin1() {
    App()->thePHPDebugManager->processIncoming("<debug><type>message</type><data>caf\xe9</data></debug>");
    QCOMPARE(consoleRows(), QStringList{QStringLiteral("2|about|  caf\u00e9")});
  }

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
    QCOMPARE(inspectorRows(), (QStringList{"$a=1", "$b=two words", QStringLiteral("$c=caf\u00e9"), "$d="}));
    QVERIFY(consoleRows().isEmpty());
  }

  void sourceFilesPassThroughByteForByte() {
    auto* manager = App()->thePHPDebugManager.get();
    const QByteArray latin1 = "<?php echo 'caf\xe9'; ?>";
    manager->processIncoming("<debug><type>source</type><data><name>" + b64("/srv/a.php") +
                             "</name><source>" + b64(latin1) + "</source></data></debug>");
    const auto& files = MVDebugSourceBrowser()->Files();
    QVERIFY(!files.empty());
    QCOMPARE(files.back().myFileName, QStringLiteral("/srv/a.php"));
    QCOMPARE(files.back().myFileContents.toLatin1(), latin1);
    QCOMPARE(MainDebugWindow()->Control<QLabel>(QStringLiteral("MainInfoField"))->text(),
             QStringLiteral("'/srv/a.php' received"));
    QVERIFY(consoleRows().isEmpty());
  }
};

VETRANO_TEST_MAIN(DispatchTest)
#include "tst_dispatch.moc"
