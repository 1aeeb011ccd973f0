#include "TestSupport.h"

#include "framework/Listbox.h"
#include "framework/ListboxDelegate.h"
#include "framework/RowLineTree.h"
#include "framework/TextLines.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// The lines of a text, the slow and obvious way.
QStringList naiveLines(const QString& text) {
  QStringList lines;
  QString line;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'\n' || text[i] == u'\r') {
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
        ++i;
      lines << line;
      line.clear();
    } else {
      line += text[i];
    }
  }
  lines << line;
  return lines;
}

// A list shown at the given size.
struct ShownList {
  explicit ShownList(QSize size, int columns = 2) : box(columns) {
    box.resize(size);
    box.show();
  }
  Listbox box;
};

// Every piece the list drew in one paint of its viewport: "row:column:line:text".
QStringList paintedPieces(Listbox& box) {
  QStringList pieces;
  box.Delegate()->LaidOut = [&pieces](const QModelIndex& index, qsizetype line, QStringView text) {
    pieces << QStringLiteral("%1:%2:%3:%4").arg(index.row()).arg(index.column()).arg(line).arg(text);
  };
  box.viewport()->grab();
  box.Delegate()->LaidOut = nullptr;
  return pieces;
}

// A place in a list's content, in pixels from its top: "top:R" is row R's top, "bottom:R" where
// the view starts when row R's end is at its bottom, "end" the same for the list's end; after it
// "+page", "-page" or a number of pixels ("+50", "-50"), any number of them.
qint64 placeIn(const Listbox& box, const QString& spec) {
  const qint64 view = box.viewport()->height();
  QString spaced = spec;
  spaced.replace(QLatin1Char('-'), QLatin1String(" -")).replace(QLatin1Char('+'), QLatin1String(" +"));
  const QStringList parts = spaced.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  qint64 place = 0;
  const QString base = parts.value(0);
  const int row = base.section(QLatin1Char(':'), 1).toInt();
  if (base == QLatin1String("end"))
    place = box.contentHeight() - view;
  else if (base.startsWith(QLatin1String("top:")))
    place = box.rowPosition(row);
  else if (base.startsWith(QLatin1String("bottom:")))
    place = box.rowPosition(row) + box.rowHeight(row) - view;
  for (const QString& step : parts.mid(1)) {
    const qint64 sign = step.startsWith(QLatin1Char('-')) ? -1 : 1;
    place += sign * (step.mid(1) == QLatin1String("page") ? view : step.mid(1).toLongLong());
  }
  return place;
}

bool hasInk(const QImage& image, const QRect& area, QRgb background) {
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixel(x, y) != background)
        return true;
  return false;
}

}  // namespace

class ListboxTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void textLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("maxChars");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QString() << 1 << 0 << 10 << QString();
    QTest::newRow("one line") << QStringLiteral("abc") << 1 << 0 << 10 << QStringLiteral("abc");
    QTest::newRow("lf") << QStringLiteral("ab\ncd") << 2 << 1 << 10 << QStringLiteral("cd");
    QTest::newRow("cr") << QStringLiteral("ab\rcd") << 2 << 1 << 10 << QStringLiteral("cd");
    QTest::newRow("cr lf is one break") << QStringLiteral("ab\r\ncd") << 2 << 1 << 10 << QStringLiteral("cd");
    QTest::newRow("lf cr is two") << QStringLiteral("ab\n\rcd") << 3 << 2 << 10 << QStringLiteral("cd");
    QTest::newRow("empty line between") << QStringLiteral("ab\n\rcd") << 3 << 1 << 10 << QString();
    QTest::newRow("trailing break") << QStringLiteral("ab\r\n") << 2 << 1 << 10 << QString();
    QTest::newRow("cut") << QStringLiteral("abcdef\ngh") << 2 << 0 << 3 << QStringLiteral("abc");
    QTest::newRow("cut keeps a pair whole") << QStringLiteral("ab\U0001F600cd") << 1 << 0 << 3 << QStringLiteral("ab");
    QTest::newRow("pair that fits") << QStringLiteral("ab\U0001F600cd") << 1 << 0 << 4
                                    << QStringLiteral("ab\U0001F600");
    QTest::newRow("past the last line") << QStringLiteral("ab\ncd") << 2 << 2 << 10 << QString();
  }
  void textLines() {
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(int, line);
    QFETCH(int, maxChars);
    QFETCH(QString, expected);
    const TextLines lines(text);
    QCOMPARE(lines.Count(), count);
    QCOMPARE(lines.Line(text, line, maxChars).toString(), expected);
  }

  // A long text of lines of every length, some far longer than the distance between marks, and
  // every kind of break: each line found through the marks is the line the naive split finds.
  void textLinesOfALongText() {
    QString text;
    const QString breaks[] = {QStringLiteral("\n"), QStringLiteral("\r"), QStringLiteral("\r\n")};
    for (int i = 0; i < 3000; ++i) {
      const int length = i % 211 == 0 ? 3 * int(TextLines::kMarkDistance) + i : i % 17;
      text += QString(length, QChar(u'a' + i % 26));
      text += QString::number(i);
      if (i < 2999)
        text += breaks[i % 3];
    }
    const QStringList expected = naiveLines(text);
    const TextLines lines(text);
    QCOMPARE(lines.Count(), expected.size());
    for (int n = 0; n < expected.size(); ++n) {
      QCOMPARE(lines.Line(text, n, 1 << 30).toString(), expected[n]);
      QCOMPARE(lines.Line(text, n, 5).toString(), expected[n].left(5));
    }
  }

  // The tree against plain sums, through insertions and removals at both ends and in the middle.
  void rowLineTreeAgainstPlainSums() {
    RowLineTree tree;
    std::vector<qint64> plain;
    QRandomGenerator random(20240611);
    const qint64 base = 18;
    const qint64 step = 15;
    const auto top = [&](size_t row) {
      qint64 y = 0;
      for (size_t r = 0; r < row; ++r)
        y += base + plain[r] * step;
      return y;
    };
    for (int round = 0; round < 1500; ++round) {
      const int what = random.bounded(10);
      const int count = int(plain.size());
      if (what < 4 || count == 0) {  // at the top, mostly, as the console does
        std::vector<qint64> rows(size_t(1 + random.bounded(4)));
        for (qint64& extra : rows)
          extra = random.bounded(4) == 0 ? random.bounded(1000) : 0;
        const int at = what < 2 || count == 0 ? 0 : what == 2 ? count : random.bounded(count + 1);
        tree.Insert(at, rows);
        plain.insert(plain.begin() + at, rows.begin(), rows.end());
      } else if (what < 6) {
        const int first = what == 4 ? 0 : random.bounded(count);
        const int n = std::min(count - first, 1 + random.bounded(3));
        tree.Remove(first, n);
        plain.erase(plain.begin() + first, plain.begin() + first + n);
      } else {
        const int row = random.bounded(count);
        const qint64 extra = random.bounded(50);
        tree.Set(row, extra);
        plain[size_t(row)] = extra;
      }
      QCOMPARE(tree.Count(), int(plain.size()));
      qint64 total = 0;
      for (size_t row = 0; row < plain.size(); ++row) {
        QCOMPARE(tree.ExtraBefore(int(row)), total);
        QCOMPARE(tree.Extra(int(row)), plain[row]);
        total += plain[row];
      }
      QCOMPARE(tree.TotalExtra(), total);
      if (plain.empty())
        continue;
      for (size_t row = 0; row < plain.size(); ++row) {
        QCOMPARE(tree.RowAt(top(row), base, step), int(row));
        QCOMPARE(tree.RowAt(top(row + 1) - 1, base, step), int(row));
      }
      QCOMPARE(tree.RowAt(-5, base, step), 0);
      QCOMPARE(tree.RowAt(top(plain.size()) + 100, base, step), int(plain.size()) - 1);
    }
  }

  // Room grows by half the rows: a list that only grows at one end costs at most about 1.5
  // positions a row, wherever it grows.
  void rowLineTreeRoomStaysInProportion_data() {
    QTest::addColumn<bool>("atTop");
    QTest::newRow("inserted at the top") << true;
    QTest::newRow("appended") << false;
  }
  void rowLineTreeRoomStaysInProportion() {
    QFETCH(bool, atTop);
    RowLineTree tree;
    for (int i = 0; i < 100000; ++i) {
      tree.Insert(atTop ? 0 : tree.Count(), {i % 7 == 0 ? 3 : 0});
      QVERIFY2(tree.Capacity() <= tree.Count() * 3 / 2 + 64, qPrintable(QString::number(tree.Capacity())));
    }
    QCOMPARE(tree.TotalExtra(), qint64(3 * ((100000 + 6) / 7)));
  }

  // A row is as tall as the most lines of its cells; every kind of line break counts, and the
  // cell gives back exactly what was set.
  void rowHeightFollowsTheTallestCell_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("lines");
    QTest::newRow("one line each") << QStringLiteral("name") << QStringLiteral("value") << 1;
    QTest::newRow("print_r in the second")
        << QStringLiteral("$a") << QStringLiteral("Array\n(\n    [0] => 1\n    [1] => 2\n)\n") << 6;
    QTest::newRow("first is taller") << QStringLiteral("a\r\nb\r\nc") << QStringLiteral("x\ry") << 3;
    QTest::newRow("bare carriage returns") << QString() << QStringLiteral("\r\r\r") << 4;
    QTest::newRow("lf then cr") << QStringLiteral("a\n\rb") << QString() << 3;
  }
  void rowHeightFollowsTheTallestCell() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, lines);
    Listbox box(2);
    QAbstractItemModelTester tester(box.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    box.AddRow(QStringLiteral("above"));
    box.AddRow(first);
    box.SetCell(1, 1, second);
    box.AddRow(QStringLiteral("below"));
    QCOMPARE(box.ListCount(), 3);
    QCOMPARE(box.Cell(1, 0), first);
    QCOMPARE(box.Cell(1, 1), second);
    const int base = box.BaseRowHeight();
    const int step = box.LineStep();
    QCOMPARE(box.rowHeight(0), base);
    QCOMPARE(box.rowHeight(1), base + (lines - 1) * step);
    QCOMPARE(box.rowPosition(2), qint64(2 * base + (lines - 1) * step));
    QCOMPARE(box.contentHeight(), qint64(3 * base + (lines - 1) * step));

    // A cell set again after the view has the row: the row grows and shrinks with it.
    box.SetCell(1, 1, QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8"));
    QCOMPARE(box.rowHeight(1), base + 7 * step);
    box.SetCell(1, 1, QString());
    QCOMPARE(box.rowHeight(1), base + (int(naiveLines(first).size()) - 1) * step);
    QCOMPARE(box.rowPosition(2), qint64(2 * base) + box.rowHeight(1) - base);
  }

  // Geometry through the item-view interface: the rect of every cell and the cell at every point.
  void cellsAndPointsAgree() {
    ShownList shown(QSize(300, 200));
    Listbox& box = shown.box;
    box.SetColumnWidths(QStringLiteral("40"));
    for (int i = 0; i < 40; ++i) {
      box.InsertRow(0, QString());
      box.SetCell(0, 1, i % 5 == 0 ? QStringLiteral("a\nb\nc") : QStringLiteral("row %1").arg(i));
    }
    box.ListCount();
    box.verticalScrollBar()->setValue(box.verticalScrollBar()->maximum() / 2);
    qint64 expectedTop = 0;
    for (int row = 0; row < 40; ++row) {
      const QRect rect = box.visualRect(box.model()->index(row, 1));
      QCOMPARE(rect.top(), int(expectedTop - box.verticalScrollBar()->value()));
      QCOMPARE(rect.left(), 40);
      QCOMPARE(rect.width(), box.viewport()->width() - 40);
      expectedTop += rect.height();
      QCOMPARE(box.indexAt(rect.topLeft()), box.model()->index(row, 1));
      QCOMPARE(box.indexAt(rect.bottomLeft() - QPoint(30, 0)), box.model()->index(row, 0));
    }
    QCOMPARE(expectedTop, box.contentHeight());
    QCOMPARE(box.verticalScrollBar()->maximum(), int(box.contentHeight() - box.viewport()->height()));
  }

  // A press while new rows still wait to reach the view: the row that the owner's handler finds
  // under the pointer is the list row of that number, and the row the press selects.
  void pressWhileRowsArePending() {
    ShownList shown(QSize(300, 200));
    Listbox& box = shown.box;
    box.InsertRow(0, QStringLiteral("older"));
    box.InsertRow(0, QStringLiteral("old"));
    box.ListCount();
    QString shownThere;
    QString read;
    box.MouseDown = [&](const QPoint& pos, bool) {
      const QModelIndex index = box.indexAt(pos);
      shownThere = index.data().toString();
      read = box.Cell(index.row(), 0);
      return false;
    };
    box.InsertRow(0, QStringLiteral("newest"));
    QCOMPARE(box.Model()->PendingCount(), 1);
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, QPoint(10, 3));
    QVERIFY(!shownThere.isEmpty());
    QCOMPARE(read, shownThere);
    QCOMPARE(box.currentIndex().data().toString(), read);
  }

  // Scrolled down, rows arriving at the top leave the rows being read in place; at the very top
  // the new rows show.
  void rowsArrivingAtTheTopKeepTheReadersPlace() {
    ShownList shown(QSize(300, 200));
    Listbox& box = shown.box;
    for (int i = 0; i < 100; ++i) {
      box.InsertRow(0, QString());
      box.SetCell(0, 1, QStringLiteral("message %1%2").arg(i).arg(i % 3 ? QString() : QStringLiteral("\nmore")));
    }
    box.ListCount();
    QScrollBar* bar = box.verticalScrollBar();
    QCOMPARE(bar->value(), 0);
    box.InsertRow(0, QString());
    box.SetCell(0, 1, QStringLiteral("newest"));
    box.ListCount();
    QCOMPARE(bar->value(), 0);
    QCOMPARE(box.Cell(box.indexAt(QPoint(50, 1)).row(), 1), QStringLiteral("newest"));

    bar->setValue(bar->maximum() / 2);
    const QPoint probe(50, 30);
    const QString read = box.Cell(box.indexAt(probe).row(), 1);
    const int shift = box.visualRect(box.indexAt(probe)).top();
    for (int i = 0; i < 5; ++i) {
      box.InsertRow(0, QString());
      box.SetCell(0, 1, QStringLiteral("later\n%1").arg(i));
      box.ListCount();
    }
    QCOMPARE(box.Cell(box.indexAt(probe).row(), 1), read);
    QCOMPARE(box.visualRect(box.indexAt(probe)).top(), shift);

    // A row above the view that grows, or shrinks, does not move what is read either.
    const int above = box.indexAt(probe).row() - 3;
    QVERIFY(box.visualRect(box.model()->index(above, 1)).bottom() < 0);
    box.SetCell(above, 1, QStringLiteral("grown\n1\n2\n3\n4"));
    QCOMPARE(box.Cell(box.indexAt(probe).row(), 1), read);
    QCOMPARE(box.visualRect(box.indexAt(probe)).top(), shift);
    box.SetCell(above, 1, QStringLiteral("short"));
    QCOMPARE(box.Cell(box.indexAt(probe).row(), 1), read);
    QCOMPARE(box.visualRect(box.indexAt(probe)).top(), shift);
  }

  // The wheel and the scroll bar move by pixels, through a row many times taller than the view;
  // what is painted there are the lines that are in view.
  void scrollingThroughATallRow() {
    ShownList shown(QSize(300, 200));
    Listbox& box = shown.box;
    QString tall;
    for (int i = 0; i < 2000; ++i)
      tall += QStringLiteral("line %1\n").arg(i);
    box.AddRow(QString());
    box.SetCell(0, 1, QStringLiteral("first"));
    box.AddRow(QString());
    box.SetCell(1, 1, tall);
    box.AddRow(QString());
    box.SetCell(2, 1, QStringLiteral("last"));
    box.ListCount();
    const int step = box.LineStep();
    QCOMPARE(box.rowHeight(1), box.BaseRowHeight() + 2000 * step);
    QScrollBar* bar = box.verticalScrollBar();
    QCOMPARE(bar->maximum(), int(box.contentHeight()) - box.viewport()->height());

    // One notch of the wheel: the platform's lines per notch, one line's height each.
    QWheelEvent notch(QPointF(50, 50), box.viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(box.viewport(), &notch);
    QCOMPARE(bar->value(), QApplication::wheelScrollLines() * step);

    // Into the middle of the tall row: the lines drawn are those under the viewport, exactly.
    const int wanted = 1000;
    const qint64 lineTop = box.rowPosition(1) + ListboxDelegate::kTopMargin + qint64(wanted) * step;
    bar->setValue(int(lineTop));
    const QStringList pieces = paintedPieces(box);
    const int visible = box.viewport()->height() / step;
    QVERIFY(pieces.size() >= visible);
    QVERIFY(pieces.size() <= visible + 2);
    QCOMPARE(pieces.first(), QStringLiteral("1:1:%1:line %1").arg(wanted));
    QCOMPARE(pieces.last(), QStringLiteral("1:1:%1:line %1").arg(wanted + pieces.size() - 1));

    // To the end: the last row shows at the bottom.
    bar->setValue(bar->maximum());
    QVERIFY(paintedPieces(box).contains(QStringLiteral("2:1:0:last")));
  }

  // What a paint lays out does not grow with a row's text: a line of megabytes and a row of a
  // hundred thousand lines cost what the viewport can show.
  void paintingIsBoundedByWhatShows() {
    ShownList shown(QSize(400, 300));
    Listbox& box = shown.box;
    box.SetColumnWidths(QStringLiteral("30"));
    QString tall;
    for (int i = 0; i < 100000; ++i)
      tall += QString(200, u'y') + u'\n';
    box.AddRow(QString());
    box.SetCell(0, 1, QString(4000000, u'x'));
    box.AddRow(QString());
    box.SetCell(1, 1, tall);
    box.ListCount();

    const int lines = box.viewport()->height() / box.LineStep() + 2;
    const qint64 perLine = box.columnWidth(1) + 8;
    const qint64 before = box.Delegate()->CharactersLaidOut();
    box.viewport()->grab();
    const qint64 laidOut = box.Delegate()->CharactersLaidOut() - before;
    QVERIFY(laidOut > 0);
    QVERIFY2(laidOut <= lines * perLine, qPrintable(QString::number(laidOut)));

    box.verticalScrollBar()->setValue(box.verticalScrollBar()->maximum() / 2);
    const qint64 middle = box.Delegate()->CharactersLaidOut();
    box.viewport()->grab();
    QVERIFY(box.Delegate()->CharactersLaidOut() - middle <= lines * perLine);
    QCOMPARE(box.Cell(0, 1).size(), qsizetype(4000000));
  }

  // Blanks kept as a count are drawn as room before the text, and never laid out; blanks that
  // reach past what can show leave the line undrawn.
  void blanksArePaintedAsAnOffset() {
    ShownList shown(QSize(400, 200));
    Listbox& box = shown.box;
    box.SetColumnWidths(QStringLiteral("30"));
    box.AddRow(QString());
    box.SetCell(0, 1, 6, QStringLiteral("Cart::add( 3 )"));
    box.AddRow(QString());
    box.SetCell(1, 1, 100000, QStringLiteral("deep\nsecond line"));
    box.AddRow(QString());
    box.SetCell(2, 1, QStringLiteral("      Cart::add( 3 )"));
    box.ListCount();
    QCOMPARE(box.Cell(0, 1), QStringLiteral("      Cart::add( 3 )"));
    QCOMPARE(box.Cell(1, 1), QString(100000, u' ') + QStringLiteral("deep\nsecond line"));
    const QStringList pieces = paintedPieces(box);
    QCOMPARE(pieces, (QStringList{QStringLiteral("0:1:0:Cart::add( 3 )"), QStringLiteral("1:1:1:second line"),
                                  QStringLiteral("2:1:0:      Cart::add( 3 )")}));

    // The counted blanks and the written ones put the text at the same place (a pixel either
    // way for hinting).
    box.clearSelection();
    const QImage image = box.viewport()->grab().toImage();
    const QRgb white = qRgb(255, 255, 255);
    const auto firstInk = [&](int row) {
      const QRect rect = box.visualRect(box.model()->index(row, 1));
      for (int x = rect.left(); x <= rect.right(); ++x)
        if (hasInk(image, QRect(x, rect.top(), 1, rect.height()), white))
          return x;
      return -1;
    };
    QVERIFY(firstInk(0) > box.columnViewportPosition(1) + 6 * 3);
    QVERIFY2(qAbs(firstInk(0) - firstInk(2)) <= 1, qPrintable(QStringLiteral("%1 %2").arg(firstInk(0)).arg(firstInk(2))));
  }

  // Each line of a tall row is drawn in its own band, inside the row, unwrapped.
  void linesAreDrawnInTheirBands() {
    ShownList shown(QSize(400, 200));
    Listbox& box = shown.box;
    box.SetColumnWidths(QStringLiteral("30"));
    box.AddRow(QString());
    box.SetCell(0, 1, QStringLiteral("one\n\nthree"));
    box.AddRow(QString());
    box.ListCount();
    const QImage image = box.viewport()->grab().toImage();
    const QRgb white = qRgb(255, 255, 255);
    const QRect row = box.visualRect(box.model()->index(0, 1));
    const int step = box.LineStep();
    const auto band = [&](int line) {
      return QRect(row.left(), row.top() + ListboxDelegate::kTopMargin + line * step, row.width(), step - 1);
    };
    QVERIFY(hasInk(image, band(0), white));
    QVERIFY(!hasInk(image, band(1), white));
    QVERIFY(hasInk(image, band(2), white));
    QVERIFY(!hasInk(image, box.visualRect(box.model()->index(1, 1)), white));
  }

  // The heading row sits above the rows and shows the column headings; the rows start below it.
  void headingAboveTheRows() {
    ShownList shown(QSize(400, 200));
    Listbox& box = shown.box;
    box.SetColumnWidths(QStringLiteral("150"));
    box.SetHasHeading(true);
    box.SetHeading(0, QStringLiteral("Variable"));
    box.SetHeading(1, QStringLiteral("Value"));
    box.AddRow(QStringLiteral("$a"));
    box.SetCell(0, 1, QStringLiteral("1"));
    box.ListCount();
    QVERIFY(box.horizontalHeader()->isVisible());
    QCOMPARE(box.horizontalHeader()->sectionSize(0), 150);
    QCOMPARE(box.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Value"));
    QVERIFY(box.viewport()->geometry().top() >= box.horizontalHeader()->geometry().bottom());
    QCOMPARE(box.columnWidth(0), 150);
    box.SetHasHeading(false);
    QVERIFY(!box.horizontalHeader()->isVisible());
    QCOMPARE(box.viewport()->geometry().top(), box.frameWidth());
  }

  // Assistive technology sees a table whose cells read as the list's cells, blanks and all
  // lines included, and follow rows that arrive above them.
  void accessibleAsATable() {
    ShownList shown(QSize(300, 150));
    Listbox& box = shown.box;
    box.AddRow(QStringLiteral("a"));
    box.AddRow(QStringLiteral("b"));
    box.SetCell(1, 1, 3, QStringLiteral("x\ny"));
    box.ListCount();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&box);
    QVERIFY(table);
    QCOMPARE(table->role(), QAccessible::Table);
    QAccessibleTableInterface* cells = table->tableInterface();
    QVERIFY(cells);
    QCOMPARE(cells->rowCount(), 2);
    QCOMPARE(cells->columnCount(), 2);
    QCOMPARE(table->childCount(), 4);
    QAccessibleInterface* cell = cells->cellAt(1, 1);
    QCOMPARE(cell->role(), QAccessible::Cell);
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("   x\ny"));
    QCOMPARE(table->indexOfChild(cell), 3);
    QCOMPARE(table->child(3), cell);
    const QRect shownAt = box.visualRect(box.model()->index(1, 1));
    QCOMPARE(cell->rect(), QRect(box.viewport()->mapToGlobal(shownAt.topLeft()), shownAt.size()));
    QCOMPARE(table->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
    // Without a heading row there are no headings to name.
    QVERIFY(cell->tableCellInterface()->columnHeaderCells().isEmpty());
    QCOMPARE(cells->columnDescription(1), QString());

    QVERIFY(cells->selectRow(1));
    QCOMPARE(box.selectionModel()->selectedRows().value(0).row(), 1);
    QVERIFY(cells->isRowSelected(1));
    QVERIFY(cell->state().selected);
    QCOMPARE(cells->selectedRows(), QList<int>{1});

    box.InsertRow(0, QStringLiteral("newest"));
    box.ListCount();
    QCOMPARE(cells->rowCount(), 3);
    QCOMPARE(cells->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("newest"));
    QCOMPARE(cells->cellAt(1, 1)->text(QAccessible::Name), QString());
    QCOMPARE(cells->cellAt(2, 1)->text(QAccessible::Name), QStringLiteral("   x\ny"));
    box.DeleteAllRows();
    QCOMPARE(cells->rowCount(), 0);
    QVERIFY(!cells->cellAt(0, 0));
  }

  // Keys move the current row; a page jump never sticks on a row taller than the page: it pages
  // through it, then moves on.
  void keysMoveThroughTallRows() {
    ShownList shown(QSize(300, 150));
    Listbox& box = shown.box;
    for (int i = 0; i < 4; ++i) {
      box.AddRow(QString());
      box.SetCell(i, 1, i == 1 ? QString(40, u'\n') : QStringLiteral("row"));
    }
    box.ListCount();
    box.setCurrentIndex(box.model()->index(0, 1));
    QTest::keyClick(&box, Qt::Key_PageDown);
    QCOMPARE(box.currentIndex().row(), 1);
    const int pages = int(box.rowHeight(1) / box.viewport()->height()) + 1;
    for (int page = 0; page < pages && box.currentIndex().row() == 1; ++page) {
      const int before = box.verticalScrollBar()->value();
      QTest::keyClick(&box, Qt::Key_PageDown);
      QVERIFY(box.currentIndex().row() != 1 || box.verticalScrollBar()->value() > before);
    }
    QCOMPARE(box.currentIndex().row(), 2);
    QTest::keyClick(&box, Qt::Key_End);
    QCOMPARE(box.currentIndex().row(), 3);
    QTest::keyClick(&box, Qt::Key_Up);
    QCOMPARE(box.currentIndex().row(), 2);
    QTest::keyClick(&box, Qt::Key_Home);
    QCOMPARE(box.currentIndex().row(), 0);
    QCOMPARE(box.selectionModel()->selectedRows().value(0).row(), 0);
  }

  void keysShowTallRowsFromTheirStart_data() {
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("currentAfter");
    QTest::addColumn<QString>("shownAfter");
    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers ctrl(Qt::ControlModifier);
    // Rows 0, 2 and 4 are many times taller than the view, rows 1 and 3 a line each.
    QTest::newRow("Home, the first row's end in view") << 1 << "top:1-50" << int(Qt::Key_Home) << none << 0 << "top:0";
    QTest::newRow("Ctrl+Home") << 1 << "top:1-50" << int(Qt::Key_Home) << ctrl << 0 << "top:0";
    QTest::newRow("Home inside the first row") << 0 << "top:0+300" << int(Qt::Key_Home) << none << 0 << "top:0";
    QTest::newRow("End, the last row's start in view") << 3 << "top:3" << int(Qt::Key_End) << none << 4 << "end";
    QTest::newRow("Ctrl+End") << 0 << "top:0" << int(Qt::Key_End) << ctrl << 4 << "end";
    QTest::newRow("Up onto a tall row, its end in view") << 3 << "top:3-50" << int(Qt::Key_Up) << none << 2 << "top:2";
    QTest::newRow("Down onto a tall row, its start in view") << 1 << "top:1" << int(Qt::Key_Down) << none << 2 << "top:2";
    QTest::newRow("Down off a tall row") << 2 << "top:2+100" << int(Qt::Key_Down) << none << 3 << "bottom:3";
    QTest::newRow("Page Down onto a tall row") << 1 << "top:1" << int(Qt::Key_PageDown) << none << 2 << "top:2";
    QTest::newRow("Page Down inside a tall row") << 2 << "top:2" << int(Qt::Key_PageDown) << none << 2 << "top:2+page";
    QTest::newRow("Page Down to a tall row's end") << 2 << "bottom:2-10" << int(Qt::Key_PageDown) << none << 2 << "bottom:2";
    QTest::newRow("Page Down at a tall row's end") << 2 << "bottom:2" << int(Qt::Key_PageDown) << none << 3 << "bottom:3";
    QTest::newRow("Page Up inside a tall row") << 2 << "top:2+400" << int(Qt::Key_PageUp) << none << 2 << "top:2+400-page";
    QTest::newRow("Page Up to a tall row's start") << 2 << "top:2+10" << int(Qt::Key_PageUp) << none << 2 << "top:2";
    QTest::newRow("Page Up at a tall row's start") << 2 << "top:2" << int(Qt::Key_PageUp) << none << 0 << "top:0";
  }

  // A row the keys move to shows from its start, Page Down and Up read through a row taller than
  // the view, and Home and End show the start and the end of the list.
  void keysShowTallRowsFromTheirStart() {
    QFETCH(int, current);
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, currentAfter);
    QFETCH(QString, shownAfter);
    ShownList shown(QSize(300, 150));
    Listbox& box = shown.box;
    QString tall;
    for (int line = 0; line < 80; ++line)
      tall += QStringLiteral("line %1\n").arg(line);
    for (int row = 0; row < 5; ++row) {
      box.AddRow(QString());
      box.SetCell(row, 1, row % 2 == 0 ? tall : QStringLiteral("row %1").arg(row));
    }
    box.ListCount();
    QVERIFY(box.rowHeight(0) > 3 * box.viewport()->height());
    box.setCurrentIndex(box.model()->index(current, 1));
    box.verticalScrollBar()->setValue(int(placeIn(box, from)));
    QCOMPARE(box.verticalScrollBar()->value(), int(placeIn(box, from)));

    QTest::keyClick(&box, Qt::Key(key), modifiers);
    QCOMPARE(box.currentIndex().row(), currentAfter);
    QCOMPARE(box.verticalScrollBar()->value(), int(placeIn(box, shownAfter)));
  }

  // A row chosen with the pointer stays where the reader is, however tall.
  void aClickKeepsThePlaceInATallRow() {
    ShownList shown(QSize(300, 150));
    Listbox& box = shown.box;
    box.AddRow(QStringLiteral("short"));
    box.AddRow(QString());
    box.SetCell(1, 1, QString(60, u'\n'));
    box.ListCount();
    const int place = int(box.rowPosition(1)) + 200;
    box.verticalScrollBar()->setValue(place);
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, QPoint(150, 50));
    QCOMPARE(box.currentIndex().row(), 1);
    QCOMPARE(box.verticalScrollBar()->value(), place);
  }

  void contextualKeys_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("reported");
    QTest::newRow("Menu key") << "Menu" << 1 << true;
    QTest::newRow("Shift+F10") << "Shift+F10" << 1 << true;
    QTest::newRow("the platform's context menu event") << "event" << 1 << true;
    QTest::newRow("current row out of view") << "Menu" << 30 << true;
    QTest::newRow("no current row") << "Menu" << -1 << true;
    QTest::newRow("F10 alone") << "F10" << 1 << false;
    QTest::newRow("Ctrl+Menu") << "Ctrl+Menu" << 1 << false;
  }

  // The keyboard's context-menu keys reach the owner as a contextual click at the current row,
  // which is brought into view; without a current row, at the rows' top left.
  void contextualKeys() {
    QFETCH(QString, how);
    QFETCH(int, current);
    QFETCH(bool, reported);
    ShownList shown(QSize(300, 150));
    Listbox& box = shown.box;
    for (int row = 0; row < 40; ++row)
      box.AddRow(QStringLiteral("row %1").arg(row));
    box.ListCount();
    if (current >= 0)
      box.setCurrentIndex(box.model()->index(current, 1));
    box.verticalScrollBar()->setValue(0);
    QList<std::pair<QPoint, bool>> presses;
    box.MouseDown = [&presses](const QPoint& pos, bool contextual) {
      presses.append({pos, contextual});
      return true;
    };

    if (how == QLatin1String("event")) {
      QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(0, 0), box.mapToGlobal(QPoint(0, 0)));
      QApplication::sendEvent(&box, &event);
    } else {
      const QKeySequence keys = QKeySequence::fromString(how);
      QTest::keyClick(&box, keys[0].key(), keys[0].keyboardModifiers());
    }
    if (!reported) {
      QVERIFY(presses.isEmpty());
      return;
    }
    QCOMPARE(presses.size(), 1);
    QVERIFY(presses[0].second);
    const QPoint pos = presses[0].first;
    if (current < 0) {
      QCOMPARE(pos, QPoint(0, 0));
      return;
    }
    QCOMPARE(box.indexAt(pos).row(), current);
    QVERIFY(box.viewport()->rect().contains(pos));
  }
};

VETRANO_TEST_MAIN(ListboxTest)
#include "tst_listbox.moc"
