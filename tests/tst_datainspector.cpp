#include "TestSupport.h"
#include "WindowTesting.h"

#include "core/DataInspectorWindow.h"
#include "core/MVPHPDebugManager.h"
#include "framework/Listbox.h"
#include "framework/ListboxDelegate.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QHeaderView>
#include <QMenu>

namespace {

const QColor kStripe(0xE1, 0xEB, 0xFF);
const QColor kPlain(0xFF, 0xFF, 0xFF);

// A "state" document with the given name/value pairs, both Base64 as the include sends them.
QByteArray stateDocument(const QList<std::pair<QByteArray, QByteArray>>& variables) {
  QByteArray xml = "<debug><type>state</type><data><state>";
  for (const auto& [name, value] : variables)
    xml += "<var><info>" + name.toBase64() + "</info><value>" + value.toBase64() + "</value></var>";
  return xml + "</state></data></debug>";
}

}  // namespace

class TestDataInspector : public QObject {
  Q_OBJECT

 private:
  class DataInspectorWindow* inspector = nullptr;
  Listbox* list = nullptr;

  // The rows from the top, as "name=value".
  QStringList rows() const {
    QStringList rows;
    for (int row = 0; row < list->ListCount(); ++row)
      rows << list->Cell(row, 0) + QLatin1Char('=') + list->Cell(row, 1);
    return rows;
  }

  void receive(const QList<std::pair<QByteArray, QByteArray>>& variables) {
    App()->thePHPDebugManager->processIncoming(stateDocument(variables));
  }

  // The colour painted behind a row's value, as the list shows it.
  QColor shownBehind(int row) {
    list->ListCount();
    const QRect cell = list->visualRect(list->model()->index(row, 1));
    const QImage image = list->viewport()->grab().toImage();
    return image.pixelColor(cell.right() - 4, cell.center().y());
  }

 private Q_SLOTS:
  void initTestCase() {
    App()->Init();
    inspector = DataInspectorWindow();
    list = inspector->Control<Listbox>(QStringLiteral("KVListBox"));
    QVERIFY(list);
    new QAbstractItemModelTester(list->model(), QAbstractItemModelTester::FailureReportingMode::QtTest, this);
  }

  void cleanup() {
    list->DeleteAllRows();
    inspector->Hide();
  }

  void windowAtStart() {
    QVERIFY(!inspector->isVisible());
    QCOMPARE(inspector->windowTitle(), QStringLiteral("Data Inspector"));
    QCOMPARE(inspector->minimumSize(), QSize(300, 150));
    QCOMPARE(inspector->maximumSize(), QSize(32000, 32000));
    const Qt::WindowFlags flags = inspector->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QCOMPARE(list->ListCount(), 0);
    QVERIFY(list->horizontalHeader()->isVisibleTo(inspector));
    QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Variable"));
    QCOMPARE(list->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Value"));
    QCOMPARE(list->columnWidth(0), 150);
    // The list fills the window.
    inspector->Show();
    QVERIFY(QTest::qWaitForWindowExposed(inspector));
    QCOMPARE(list->geometry(), inspector->rect());
  }

  // A screen reader hears the headings: each cell names its column's heading, the headings are
  // the table's first children and its column descriptions.
  void headingsReachAssistiveTechnology() {
    inspector->Show();
    QVERIFY(QTest::qWaitForWindowExposed(inspector));
    receive({{"$a", "1"}, {"$b", "2"}});
    list->ListCount();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list);
    QVERIFY(table);
    QAccessibleTableInterface* cells = table->tableInterface();
    QVERIFY(cells);
    QCOMPARE(cells->rowCount(), 2);
    QCOMPARE(table->childCount(), 2 + 2 * 2);

    const QStringList headings{QStringLiteral("Variable"), QStringLiteral("Value")};
    for (int column = 0; column < 2; ++column) {
      QCOMPARE(cells->columnDescription(column), headings[column]);
      QAccessibleInterface* header = table->child(column);
      QVERIFY(header);
      QCOMPARE(header->role(), QAccessible::ColumnHeader);
      QCOMPARE(header->text(QAccessible::Name), headings[column]);
      QCOMPARE(header->parent(), table);
      QCOMPARE(table->indexOfChild(header), column);
      const QRect shown = header->rect();
      QVERIFY(!shown.isEmpty());
      QCOMPARE(table->childAt(shown.center().x(), shown.center().y()), header);
      for (int row = 0; row < 2; ++row) {
        QAccessibleInterface* cell = cells->cellAt(row, column);
        QVERIFY(cell && cell->tableCellInterface());
        QCOMPARE(cell->tableCellInterface()->columnHeaderCells(), QList<QAccessibleInterface*>{header});
        QCOMPARE(table->child(table->indexOfChild(cell)), cell);
      }
    }
    QCOMPARE(cells->cellAt(1, 1)->text(QAccessible::Name), QStringLiteral("2"));
    QCOMPARE(table->child(2 + 1 * 2 + 1), cells->cellAt(1, 1));

    // The headings stay when the list empties.
    inspector->MainCMM_Action(QStringLiteral("Clear List"));
    QCOMPARE(table->childCount(), 2);
    QCOMPARE(table->child(1)->text(QAccessible::Name), QStringLiteral("Value"));
  }

  // Names and values may hold a NUL, which would end what a screen reader hears of them: it hears
  // a stand-in and the rest, while the cells keep the text as it came.
  void assistiveTechnologyHearsPastNul() {
    receive({{QByteArray("$a\0b", 4), QByteArray("nul[\0]after", 11)}, {"$plain", "1"}});
    const QString nul(QChar(0));
    QCOMPARE(rows(), (QStringList{"$a" + nul + "b=nul[" + nul + "]after", QStringLiteral("$plain=1")}));
    list->ListCount();
    QAccessibleTableInterface* cells = QAccessible::queryAccessibleInterface(list)->tableInterface();
    QVERIFY(cells);
    QCOMPARE(cells->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("$a\u2400b"));
    QCOMPARE(cells->cellAt(0, 1)->text(QAccessible::Name), QStringLiteral("nul[\u2400]after"));
    QCOMPARE(cells->cellAt(0, 1)->text(QAccessible::Value), QStringLiteral("nul[\u2400]after"));
    QCOMPARE(cells->cellAt(1, 1)->text(QAccessible::Name), QStringLiteral("1"));
  }

  // Each message's variables go below the earlier ones in document order; nothing is merged, and
  // a row keeps its stripe as rows are added after it.
  void variablesGoBelowInDocumentOrder() {
    inspector->Show();
    QVERIFY(QTest::qWaitForWindowExposed(inspector));
    receive({{"$a", "1"}, {"$b", "two words"}, {"$c", "3"}});
    QCOMPARE(shownBehind(0), kPlain);
    QCOMPARE(shownBehind(1), kStripe);
    receive({{"$a", "again"}, {"", ""}, {"$d", "caf\xc3\xa9"}});
    QCOMPARE(rows(), (QStringList{"$a=1", "$b=two words", "$c=3", "$a=again", "=", QStringLiteral("$d=caf\u00e9")}));
    for (int row = 0; row < list->ListCount(); ++row)
      QCOMPARE(shownBehind(row), row % 2 == 1 ? kStripe : kPlain);
  }

  // Rows come in while the window is hidden, and are all there when it is shown.
  void rowsAddedWhileHiddenAreShown() {
    for (int i = 0; i < 1000; ++i)
      inspector->AddVariable(QStringLiteral("$v%1").arg(i), QString::number(i));
    inspector->Show();
    QVERIFY(QTest::qWaitForWindowExposed(inspector));
    QTRY_COMPARE(list->model()->rowCount(), 1000);
    QCOMPARE(list->Cell(999, 0), QStringLiteral("$v999"));
  }

  void clearListFromTheContextualMenu() {
    inspector->Show();
    QVERIFY(QTest::qWaitForWindowExposed(inspector));
    receive({{"$a", "1"}, {"$b", "2"}});
    auto* menu = inspector->Control<QMenu>(QStringLiteral("MainCMM"));
    QVERIFY(menu);

    // An ordinary click selects a row; a right-click or a Ctrl+click opens the menu instead.
    QCOMPARE(list->ListCount(), 2);
    const QPoint second = list->visualRect(list->model()->index(1, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    QVERIFY(!menu->isVisible());
    QCOMPARE(list->selectionModel()->selectedRows().value(0).row(), 1);
    for (const auto& [button, modifiers] :
         {std::pair{Qt::RightButton, Qt::KeyboardModifiers()}, std::pair{Qt::LeftButton, Qt::KeyboardModifiers(Qt::ControlModifier)}}) {
      QTest::mouseClick(list->viewport(), button, modifiers, second);
      QTRY_VERIFY(menu->isVisible());
      QCOMPARE(menu->actions().size(), 1);
      QCOMPARE(menu->actions().first()->text(), QStringLiteral("Clear List"));
      menu->hide();
    }
    QCOMPARE(list->ListCount(), 2);

    // So do the Menu key and Shift+F10, at the current row.
    const QRect row = list->visualRect(list->model()->index(1, 0)).united(list->visualRect(list->model()->index(1, 1)));
    const QRect rowOnScreen(list->viewport()->mapToGlobal(row.topLeft()), row.size());
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()}, std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
      QTest::keyClick(list, key, modifiers);
      QTRY_VERIFY(menu->isVisible());
      QVERIFY(rowOnScreen.contains(menu->pos()));
      menu->hide();
    }
    QCOMPARE(list->ListCount(), 2);

    menu->actions().first()->trigger();
    QCOMPARE(list->ListCount(), 0);
    receive({{"$e", "5"}});
    QCOMPARE(rows(), QStringList{"$e=5"});
    QCOMPARE(shownBehind(0), kPlain);
    inspector->MainCMM_Action(QStringLiteral("Clear Messages"));
    QCOMPARE(list->ListCount(), 1);
  }

  void closingHidesAndKeepsTheRows() {
    receive({{"$kept", "yes"}});
    inspector->Show();
    QVERIFY(QTest::qWaitForWindowExposed(inspector));
    QPointer<class DataInspectorWindow> same(inspector);
    QVERIFY(!inspector->Close());
    QVERIFY(!inspector->isVisible());
    QCOMPARE(DataInspectorWindow(), same.data());
    DataInspectorWindow()->Show();
    QVERIFY(inspector->isVisible());
    QCOMPARE(rows(), QStringList{"$kept=yes"});
  }

  // A value of several lines shows every line: its row is as tall as its lines, measured once,
  // when it is added.
  void aValueOfSeveralLinesShowsThemAll() {
    inspector->Show();
    QVERIFY(QTest::qWaitForWindowExposed(inspector));
    receive({{"$one", "1"}, {"$three", "array (\n  0 => 'a',\n)"}});
    QCOMPARE(list->Cell(1, 1), QStringLiteral("array (\n  0 => 'a',\n)"));
    QCoreApplication::processEvents();
    const int line = list->fontMetrics().lineSpacing();
    QVERIFY(list->rowHeight(0) < 2 * line);
    QVERIFY2(list->rowHeight(1) >= 3 * line,
             qPrintable(QStringLiteral("row height %1, line %2").arg(list->rowHeight(1)).arg(line)));
  }

  void bigValuesPaintWhatShows_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<qint64>("lines");
    QTest::newRow("a megabyte on one line") << QString(1 << 20, u'x') << qint64(1);
    QTest::newRow("four million line breaks") << QString(4'000'000, u'\n') << qint64(4'000'001);
    QString words;
    while (words.size() < (1 << 20))
      words += QStringLiteral("word ");
    QTest::newRow("a megabyte of words") << words << qint64(1);
  }

  // A peer controls names and values: a value of any size or shape is measured once, as it is
  // added, and painting lays out no more than the cells show.
  void bigValuesPaintWhatShows() {
    QFETCH(QString, value);
    QFETCH(qint64, lines);
    inspector->Show();
    QVERIFY(QTest::qWaitForWindowExposed(inspector));
    inspector->AddVariable(QStringLiteral("$big"), value);
    inspector->AddVariable(QStringLiteral("$after"), QStringLiteral("1"));
    QCOMPARE(list->ListCount(), 2);
    QCOMPARE(list->model()->index(0, 1).data(ListboxModel::LineCountRole).toLongLong(), lines);
    QVERIFY(list->rowHeight(0) >= list->BaseRowHeight());

    const qint64 before = list->Delegate()->CharactersLaidOut();
    (void)list->viewport()->grab();
    const qint64 laidOut = list->Delegate()->CharactersLaidOut() - before;
    const qint64 bound = qint64(list->viewport()->height() / list->LineStep() + 2) * (list->viewport()->width() + 16);
    QVERIFY2(laidOut <= bound, qPrintable(QStringLiteral("%1 of %2").arg(laidOut).arg(bound)));

    // Scrolled to the end of a tall value, the same.
    list->scrollTo(list->model()->index(1, 1));
    const qint64 atEnd = list->Delegate()->CharactersLaidOut();
    (void)list->viewport()->grab();
    QVERIFY(list->Delegate()->CharactersLaidOut() - atEnd <= bound);
    QCOMPARE(list->Cell(0, 1).size(), value.size());
  }

  // Last: while the application quits, closing the window closes it for good.
  void quittingClosesTheWindow() {
    inspector->Show();
    QCOMPARE(WindowTesting::runUntilQuit(this, [] { App()->Quit(); }), 0);
    QVERIFY(inspector->Close());
    QVERIFY(!inspector->isVisible());
  }
};

VETRANO_TEST_MAIN(TestDataInspector)
#include "tst_datainspector.moc"
