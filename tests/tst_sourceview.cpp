#include "TestSupport.h"
#include "WindowTesting.h"

#include "core/MVDebugSourceBrowser.h"
#include "core/MVPHPDebugManager.h"
#include "core/MainDebugWindow.h"
#include "framework/MenuItem.h"
#include "framework/ShownText.h"
#include "framework/SourceTextView.h"
#include "framework/SourceTextViewAdvances.h"
#include "shell/MenuBar1.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextLayout>
#include <malloc.h>
#include <memory>

namespace {

QByteArray sourceDocument(const QByteArray& name, const QByteArray& contents) {
  return "<debug><type>source</type><data><name>" + name.toBase64() + "</name><source>" + contents.toBase64() +
         "</source></data></debug>";
}

// Bytes the process has taken from the heap, small and large blocks alike.
qint64 heapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return qint64(info.uordblks + info.hblkhd);
}

// The lines of a view, joined by "|".
QString linesOf(const SourceTextView& view) {
  QStringList lines;
  for (qsizetype i = 0; i < view.LineCount(); ++i)
    lines << view.Line(i).toString();
  return lines.join(u'|');
}

// A line laid out whole, the way a text field of the view's font lays it out: on one line, a tab
// stop every eight digit widths.
std::unique_ptr<QTextLayout> layOutWhole(const QString& line, const SourceTextView& view) {
  auto layout = std::make_unique<QTextLayout>(line, view.font(), view.viewport());
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setTabStopDistance(8 * QFontMetricsF(view.font(), view.viewport()).horizontalAdvance(u'0'));
  layout->setTextOption(option);
  layout->beginLayout();
  layout->createLine().setLineWidth(1.0e7);
  layout->endLayout();
  return layout;
}

// What assistive technology reads as one unit of text, and how it is walked.
struct Unit {
  int start = -1;
  int end = -1;
  QString text;
  bool isEmpty() const { return start == end; }
};

enum class Ask { At, Before, After };

Unit ask(QAccessibleTextInterface* text, Ask which, int offset, QAccessible::TextBoundaryType type) {
  Unit unit;
  switch (which) {
    case Ask::At:
      unit.text = text->textAtOffset(offset, type, &unit.start, &unit.end);
      break;
    case Ask::Before:
      unit.text = text->textBeforeOffset(offset, type, &unit.start, &unit.end);
      break;
    case Ask::After:
      unit.text = text->textAfterOffset(offset, type, &unit.start, &unit.end);
      break;
  }
  return unit;
}

// The units met walking the text one way, each as its text; "<stuck at ...>" when a step does not
// move on.
QStringList walk(QAccessibleTextInterface* text, QAccessible::TextBoundaryType type, const QString& how) {
  QStringList met;
  const int count = text->characterCount();
  Unit unit = how == QLatin1String("before from the end") ? ask(text, Ask::Before, count, type) : ask(text, Ask::At, 0, type);
  for (int steps = 0; !unit.isEmpty() && steps <= count + 1; ++steps) {
    met << unit.text;
    Unit next;
    if (how == QLatin1String("after each start"))
      next = ask(text, Ask::After, unit.start, type);
    else if (how == QLatin1String("at each end"))
      next = ask(text, Ask::At, unit.end, type);
    else
      next = ask(text, Ask::Before, unit.start, type);
    const bool forward = how != QLatin1String("before from the end");
    if (!next.isEmpty() && (forward ? next.start < unit.end : next.end > unit.start)) {
      met << QStringLiteral("<stuck at %1,%2>").arg(next.start).arg(next.end);
      break;
    }
    unit = next;
  }
  if (how == QLatin1String("before from the end"))
    std::reverse(met.begin(), met.end());
  return met;
}

}  // namespace

class TestSourceView : public QObject {
  Q_OBJECT

 private:
  class MVDebugSourceBrowser* view = nullptr;
  QComboBox* popup = nullptr;
  SourceTextView* field = nullptr;
  QLabel* infoLine = nullptr;

  void receive(const QByteArray& name, const QByteArray& contents) {
    App()->thePHPDebugManager->processIncoming(sourceDocument(name, contents));
  }

  QStringList popupRows() const {
    QStringList rows;
    for (int i = 0; i < popup->count(); ++i)
      rows << popup->itemText(i);
    return rows;
  }

  // What the window shows: title, popup rows with the chosen one, and the field's text.
  void verifyShows(const QString& title, const QStringList& rows, int chosen, const QString& text) {
    QCOMPARE(view->windowTitle(), title);
    QCOMPARE(popupRows(), rows);
    QCOMPARE(popup->currentIndex(), chosen);
    QCOMPARE(field->Text(), text);
  }

  // The window shown, in front, with the field focused. The offscreen platform does not make a
  // window active again when it comes back from hiding while it was the active one: the console
  // takes the activation in between.
  void showFocused() {
    if (view->isVisible() && QApplication::focusWidget() == field)
      return;
    MainDebugWindow()->Show();
    MainDebugWindow()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(MainDebugWindow()));
    view->Show();
    view->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(view));
    field->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), field);
  }

 private Q_SLOTS:
  void initTestCase() {
    App()->Init();
    view = MVDebugSourceBrowser();
    popup = view->Control<QComboBox>(QStringLiteral("FilesPopup"));
    field = view->Control<SourceTextView>(QStringLiteral("SourceViewField"));
    infoLine = MainDebugWindow()->Control<QLabel>(QStringLiteral("MainInfoField"));
    QVERIFY(popup && field && infoLine);
  }

  void windowBeforeTheFirstFile() {
    QVERIFY(!view->isVisible());
    QCOMPARE(view->windowTitle(), QStringLiteral("Source View"));
    QCOMPARE(view->size(), QSize(669, 330));
    QCOMPARE(view->minimumSize(), QSize(377, 64));
    QVERIFY(view->Control<QLabel>(QStringLiteral("HelpInfo"))->isVisibleTo(view));
    QVERIFY(view->Control<QLabel>(QStringLiteral("HelpInfo"))->text().contains(QStringLiteral("No source files available.")));
    QVERIFY(!popup->isEnabled());
    QCOMPARE(popup->count(), 0);
    QVERIFY(!field->isEnabled());
    QVERIFY(field->property("readOnly").toBool());
    QVERIFY(field->Text().isEmpty());
    // Monaco where there is one, else the desktop's fixed-width font, at 12 pixels. What the
    // font matcher then picks, and whether fontconfig calls it monospaced, is the machine's.
    const QString family = QFontDatabase::hasFamily(QStringLiteral("Monaco"))
                               ? QStringLiteral("Monaco")
                               : QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    QCOMPARE(field->font().family(), family);
    QCOMPARE(field->font().pixelSize(), 12);
  }

  // First, second and repeated files; a choice in the popup; names compared in full.
  void filesAsTheyArrive() {
    receive("/srv/www/index.php", "<?php echo 'index';\n");
    verifyShows(QStringLiteral("Source View : /srv/www/index.php"), {"/srv/www/index.php"}, 0,
                "<?php echo 'index';\n");
    QVERIFY(!view->Control<QLabel>(QStringLiteral("HelpInfo"))->isVisibleTo(view));
    QVERIFY(popup->isEnabled());
    QVERIFY(field->isEnabled());
    QCOMPARE(infoLine->text(), QStringLiteral("'/srv/www/index.php' received"));
    QVERIFY(!view->isVisible());  // receiving a file does not bring the window up

    receive("/srv/www/lib/db.php", "<?php // db\r\n$db = 1;\r\n");
    verifyShows(QStringLiteral("Source View : /srv/www/lib/db.php"), {"/srv/www/index.php", "/srv/www/lib/db.php"}, 1,
                "<?php // db\r\n$db = 1;\r\n");
    QCOMPARE(linesOf(*field), QStringLiteral("<?php // db|$db = 1;|"));
    QCOMPARE(infoLine->text(), QStringLiteral("'/srv/www/lib/db.php' received"));

    // The user goes back to the first file: the title keeps naming the file received last.
    popup->setCurrentIndex(0);
    verifyShows(QStringLiteral("Source View : /srv/www/lib/db.php"), {"/srv/www/index.php", "/srv/www/lib/db.php"}, 0,
                "<?php echo 'index';\n");

    // A repeated name changes nothing, whatever it holds; the first file under a name stays.
    MainDebugWindow()->ShowMessage(QStringLiteral("Welcome!"));
    receive("/srv/www/lib/db.php", "<?php // a newer db.php\n");
    verifyShows(QStringLiteral("Source View : /srv/www/lib/db.php"), {"/srv/www/index.php", "/srv/www/lib/db.php"}, 0,
                "<?php echo 'index';\n");
    QCOMPARE(infoLine->text(), QStringLiteral("Welcome!"));
    QCOMPARE(view->Files().size(), size_t(2));
    QCOMPARE(view->Files().back().myFileContents, QStringLiteral("<?php // db\r\n$db = 1;\r\n"));

    // Another directory, another file.
    receive("/srv/other/index.php", "");
    verifyShows(QStringLiteral("Source View : /srv/other/index.php"),
                {"/srv/www/index.php", "/srv/www/lib/db.php", "/srv/other/index.php"}, 2, QString());
    popup->setCurrentIndex(1);
    QCOMPARE(field->Text(), QStringLiteral("<?php // db\r\n$db = 1;\r\n"));
  }

  // A click on the console's info line brings the window up; closing only hides it, and it comes
  // back with the same files and choice.
  void closingAndReopeningKeepsFilesAndChoice() {
    receive("/srv/www/reopen.php", "<?php // reopen\n");
    popup->setCurrentIndex(0);
    const QStringList rows = popupRows();
    QTest::mouseClick(infoLine, Qt::LeftButton);
    QVERIFY(view->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(view));
    QVERIFY(!view->Close());
    QVERIFY(!view->isVisible());
    QCOMPARE(MVDebugSourceBrowser(), view);
    view->Show();
    QCOMPARE(popupRows(), rows);
    QCOMPARE(popup->currentIndex(), 0);
    QCOMPARE(field->Text(), QStringLiteral("<?php echo 'index';\n"));
    view->Hide();
  }

  // "\r\n", "\r" and "\n" each end a line; a text ending in a line break has an empty last line.
  void linesOfAText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lines");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("no break") << "<?php" << "<?php";
    QTest::newRow("LF at the end") << "a\n" << "a|";
    QTest::newRow("CRLF is one break") << "a\r\nb" << "a|b";
    QTest::newRow("LF CR is two") << "a\n\rb" << "a||b";
    QTest::newRow("CR CR LF") << "\r\r\n" << "||";
    QTest::newRow("mixed") << "a\r\nb\rc\nd\r" << "a|b|c|d|";
    QTest::newRow("only CRs") << "\r\r\r" << "|||";
    QTest::newRow("tab and other controls stay in the line") << "a\tb\fc\vd" << "a\tb\fc\vd";
    QTest::newRow("pair of surrogates") << QString::fromUcs4(U"x\U0001F600\ny") << QString::fromUcs4(U"x\U0001F600|y");
  }

  void linesOfAText() {
    QFETCH(QString, text);
    QFETCH(QString, lines);
    SourceTextView view;
    view.SetText(text);
    QCOMPARE(linesOf(view), lines);
    for (qsizetype line = 0; line < view.LineCount(); ++line) {
      QCOMPARE(view.LineAt(view.LineStart(line)), line);
      QCOMPARE(view.Line(line).data(), text.constData() + view.LineStart(line));
    }
    QCOMPARE(view.LineAt(text.size()), view.LineCount() - 1);
  }

  // Whatever a file holds, the view keeps a few bytes per character of it, all at once: no
  // per-line objects, no copy of the text, no filling over many turns.
  void hostileFilesCostLittle_data() {
    QTest::addColumn<QString>("contents");
    QTest::addColumn<qsizetype>("lines");
    constexpr qsizetype kMany = 4 * 1000 * 1000;
    QTest::newRow("blank lines") << QString(kMany, u'\n') << kMany + 1;
    QTest::newRow("CR only") << QString(kMany, u'\r') << kMany + 1;
    QTest::newRow("CRLF only") << QStringLiteral("\r\n").repeated(kMany / 2) << kMany / 2 + 1;
    QTest::newRow("one line of 8 MB") << QString(8 * 1024 * 1024, u'x') << qsizetype(1);
    QTest::newRow("short lines") << QStringLiteral("$a = 1;\n").repeated(kMany / 8) << kMany / 8 + 1;
  }

  void hostileFilesCostLittle() {
    QFETCH(QString, contents);
    QFETCH(qsizetype, lines);
    static int serial = 0;
    view->Show();
    QVERIFY(QTest::qWaitForWindowExposed(view));
    // What the last file's index held goes first: it is not to be counted against this one.
    view->ShowSource(QStringLiteral("/srv/www/before-hostile%1.php").arg(serial), QStringLiteral("<?php\n"));
    const qint64 before = heapInUse();
    view->ShowSource(QStringLiteral("/srv/www/hostile%1.php").arg(++serial), contents);
    field->viewport()->grab();
    QCoreApplication::processEvents();
    const qint64 taken = heapInUse() - before;
    QCOMPARE(field->LineCount(), lines);
    QCOMPARE(field->Text(), contents);
    // Two bytes a character for the text, which is the received one, shared; four bytes a line;
    // in a long line, a mark of 16 bytes every 1,024 characters.
    QVERIFY2(field->BytesHeld() <= 2 * contents.size() + 4 * lines + contents.size() / 64 + 64,
             qPrintable(QString::number(field->BytesHeld())));
    QVERIFY2(taken <= 6 * contents.size() + 1024 * 1024, qPrintable(QString::number(taken)));
    view->Hide();
  }

  // However long a name, the title, the popup's row and the console's info line show a part of
  // it that lays out quickly; the record keeps it whole. A title over 16 MB ended the process.
  void aHugeNameIsShownCut_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("8.5 M Latin-1 letters") << QString(8500 * 1000, QChar(0xE9));
    QTest::newRow("line breaks") << QStringLiteral("/srv/www/a\nb\r.php") + QString(3000, u'c');
  }

  void aHugeNameIsShownCut() {
    QFETCH(QString, name);
    view->ShowSource(name, QStringLiteral("<?php\n"));
    const QString prefix = QStringLiteral("Source View : ");
    QVERIFY(view->windowTitle().startsWith(prefix + name.left(100).replace(u'\n', u' ').replace(u'\r', u' ')));
    QVERIFY(view->windowTitle().size() <= prefix.size() + ShownText::kTitleLength + 1);
    QVERIFY(!view->windowTitle().contains(u'\n') && !view->windowTitle().contains(u'\r'));
    const int row = popup->count() - 1;
    QCOMPARE(popup->currentIndex(), row);
    QCOMPARE(popup->itemText(row), ShownText::ForTitle(name));
    QCOMPARE(popup->itemData(row).value<const MVFilePointer*>()->myFileName, name);
    QCOMPARE(view->Files().back().myFileName, name);
    QVERIFY(infoLine->text().startsWith(QStringLiteral("'") + name.left(100)));
    QVERIFY(infoLine->text().endsWith(QStringLiteral("' received")));
    QVERIFY(infoLine->text().size() <= ShownText::kLabelLength + 20);
  }

  // A paint lays out the lines in view, and of a long line only the part in view: the work does
  // not grow with the file. Where the view is scrolled to, the right characters are under the
  // pointer.
  void paintingLaysOutWhatIsInView_data() {
    QTest::addColumn<QString>("contents");
    QTest::addColumn<qsizetype>("line");    // scrolled to
    QTest::addColumn<double>("fraction");  // of the horizontal range
    const QString hugeLine = QString(4 * 1024 * 1024, u'0');
    QTest::newRow("4 MB line, left") << hugeLine << qsizetype(0) << 0.0;
    QTest::newRow("4 MB line, middle") << hugeLine << qsizetype(0) << 0.5;
    QTest::newRow("4 MB line, right end") << hugeLine << qsizetype(0) << 1.0;
    const QString longLines = (QString(50000, u'0') + u'\n').repeated(200);
    QTest::newRow("200 lines of 50,000, middle") << longLines << qsizetype(100) << 0.5;
    QTest::newRow("4 M blank lines, middle") << QString(4 * 1000 * 1000, u'\n') << qsizetype(2000000) << 0.0;
  }

  void paintingLaysOutWhatIsInView() {
    QFETCH(QString, contents);
    QFETCH(qsizetype, line);
    QFETCH(double, fraction);
    static int serial = 0;
    view->Show();
    QVERIFY(QTest::qWaitForWindowExposed(view));
    view->ShowSource(QStringLiteral("/srv/www/wide%1.php").arg(++serial), contents);
    QScrollBar* horizontal = field->horizontalScrollBar();
    field->ScrollToLine(line);
    horizontal->setValue(int(horizontal->maximum() * fraction));
    QCOMPARE(field->FirstVisibleLine(), line);

    const qint64 before = field->CharactersLaidOut();
    field->viewport()->grab();
    const qint64 laidOut = field->CharactersLaidOut() - before;
    QVERIFY(laidOut > 0 || !contents.contains(u'0'));
    const QFontMetricsF metrics(field->font());
    const qint64 linesInView = field->viewport()->height() / qFloor(metrics.lineSpacing()) + 2;
    const qint64 perLine = SourceTextView::kWholeLineLength +
                           qint64(field->viewport()->width() / metrics.horizontalAdvance(u'0')) +
                           2 * SourceTextView::kSideColumns + 3;
    QVERIFY2(laidOut <= linesInView * perLine, qPrintable(QString::number(laidOut)));

    // The character under the middle of the first line in view is where the scrolling put it.
    const int x = field->viewport()->width() / 2;
    const qsizetype offset = field->OffsetAt(QPoint(x, 4 + int(metrics.lineSpacing() / 2)));
    QCOMPARE(field->LineAt(offset), line);
    const qsizetype column = offset - field->LineStart(line);
    const double expected = qMin<double>(field->Line(line).size(), (horizontal->value() + x - 4) / metrics.horizontalAdvance(u'0'));
    QVERIFY2(qAbs(column - expected) <= 2, qPrintable(QStringLiteral("%1 for %2").arg(column).arg(expected)));
    view->Hide();
  }

  // A long line shows whole, unbroken, and its end can be scrolled to.
  void aLongLineShowsWhole() {
    const QString line = QString(60000, u'a') + QString::fromUcs4(U"\U0001F600") + QStringLiteral("end");
    const QString contents = QStringLiteral("<?php\n") + line + QStringLiteral("\n?>\n");
    view->ShowSource(QStringLiteral("/srv/www/minified.php"), contents);
    QCOMPARE(field->LineCount(), qsizetype(4));
    QCOMPARE(field->Line(1).toString(), line);
    QScrollBar* horizontal = field->horizontalScrollBar();
    horizontal->setValue(horizontal->maximum());
    const QFontMetrics metrics(field->font());
    const qsizetype atRightEdge = field->OffsetAt(QPoint(field->viewport()->width() - 1, 4 + metrics.lineSpacing() * 3 / 2));
    QCOMPARE(atRightEdge, field->LineStart(1) + line.size());
  }

  // Of a long line of characters outside the basic plane, the part laid out never begins or ends
  // inside a pair of surrogates, wherever the line is scrolled to.
  void aLongLineIsNeverCutInsideAPair() {
    const QString line = QString::fromUcs4(U"\U0001F600").repeated(100000) + u'x';
    view->ShowSource(QStringLiteral("/srv/www/emoji.php"), line);
    QStringList cut;
    field->LaidOut = [&cut](QStringView text) {
      if (!text.isEmpty() && (text.front().isLowSurrogate() || text.back().isHighSurrogate()))
        cut << QStringLiteral("%1 characters").arg(text.size());
    };
    QScrollBar* horizontal = field->horizontalScrollBar();
    for (int step = 0; step <= 16; ++step) {
      horizontal->setValue(horizontal->maximum() / 16 * step + step);
      field->viewport()->grab();
    }
    field->LaidOut = nullptr;
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u',')));
  }

  // Whatever the characters of a line, the field scrolls far enough sideways to show all of it,
  // and its last character stands at the line's end.
  void everyCharacterCanBeScrolledIntoView_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("laidOutAsAWhole");  // false where layout alone would not show it all
    const QString wide = QString::fromUcs4(U"\u4E2D");
    QTest::newRow("wide characters") << QStringLiteral("// ") + wide.repeated(100) + QStringLiteral("END") << true;
    QTest::newRow("1,500 wide characters") << QStringLiteral("// ") + (wide + u'a').repeated(750) + QStringLiteral("END") << true;
    QTest::newRow("pairs of surrogates") << QString::fromUcs4(U"\U0001F600x").repeated(700) + QStringLiteral("END") << true;
    QTest::newRow("tabs in a long line") << QStringLiteral("\tif ($a) {\t\t$b = 1;\t}").repeated(60) + QStringLiteral("END")
                                         << true;
    QTest::newRow("line separator") << QStringLiteral("$a = 1;") + QChar(0x2028) + QStringLiteral("$b = 2; // END") << false;
    QTest::newRow("line separator in a long line")
        << QString(1500, u'x') + QChar(0x2028) + QStringLiteral("$b = 2; // END") << false;
  }

  void everyCharacterCanBeScrolledIntoView() {
    QFETCH(QString, line);
    QFETCH(bool, laidOutAsAWhole);
    static int serial = 0;
    view->Show();
    QVERIFY(QTest::qWaitForWindowExposed(view));
    view->ShowSource(QStringLiteral("/srv/www/wide-end%1.php").arg(++serial), QStringLiteral("<?php\n") + line + u'\n');
    QScrollBar* horizontal = field->horizontalScrollBar();
    horizontal->setValue(horizontal->maximum());
    field->viewport()->grab();
    horizontal->setValue(horizontal->maximum());
    const int width = field->viewport()->width();
    if (laidOutAsAWhole) {
      const qreal lineWidth = layOutWhole(line, *field)->lineAt(0).naturalTextWidth();
      QVERIFY2(horizontal->maximum() + width >= 4 + lineWidth,
               qPrintable(QStringLiteral("range %1 + %2 for a line of %3 px").arg(horizontal->maximum()).arg(width).arg(lineWidth)));
    }
    const int y = 4 + QFontMetrics(field->font()).lineSpacing() * 3 / 2;
    QCOMPARE(field->OffsetAt(QPoint(width - 1, y)) - field->LineStart(1), line.size());
    QVERIFY(field->OffsetAt(QPoint(0, y)) - field->LineStart(1) < line.size() - 3);
    view->Hide();
  }

  // Measuring a character the font has not drawn yet is slow: a text has only so many of its
  // characters measured, and the others count as two digits wide, so that their lines still
  // scroll to the end. A later text has more of them measured.
  void manyDifferentCharactersAreMeasuredOnlySoMany() {
    QString line;
    for (char16_t c = 0x4E00; c < 0x4E00 + 3 * SourceTextViewAdvances::kMeasuredPerText; ++c)
      line += QChar(c);
    line += QStringLiteral("END");
    view->Show();
    QVERIFY(QTest::qWaitForWindowExposed(view));
    for (int text = 0; text < 2; ++text) {
      const qint64 measured = field->CharactersMeasured();
      view->ShowSource(QStringLiteral("/srv/www/many-characters%1.php").arg(text), QStringLiteral("<?php\n") + line);
      QCOMPARE(field->CharactersMeasured() - measured, SourceTextViewAdvances::kMeasuredPerText);
      QScrollBar* horizontal = field->horizontalScrollBar();
      horizontal->setValue(horizontal->maximum());
      const int y = 4 + QFontMetrics(field->font()).lineSpacing() * 3 / 2;
      QCOMPARE(field->OffsetAt(QPoint(field->viewport()->width() - 1, y)) - field->LineStart(1), line.size());
    }
    view->Hide();
  }

  // Scrolled sideways to any place, a long line shows each character where a layout of the whole
  // line puts it: what is under a point of the text stays there while the line moves.
  void aCharacterStaysPutWhileTheLineScrolls_data() {
    QTest::addColumn<QString>("line");
    QTest::newRow("tabs") << QStringLiteral("\tx\tab\t\tabcdefghij\tk").repeated(100);
    QTest::newRow("tabs after wide characters")
        << (QStringLiteral("\t") + QString::fromUcs4(U"\u4E2D\u6587") + QStringLiteral("ab\t$x;")).repeated(150);
    QTest::newRow("wide characters and pairs")
        << (QString::fromUcs4(U"\u4E2D\U0001F600") + QStringLiteral("abc")).repeated(300);
  }

  void aCharacterStaysPutWhileTheLineScrolls() {
    QFETCH(QString, line);
    QVERIFY(line.size() > SourceTextView::kWholeLineLength);
    static int serial = 0;
    view->Show();
    QVERIFY(QTest::qWaitForWindowExposed(view));
    view->ShowSource(QStringLiteral("/srv/www/stays%1.php").arg(++serial), line);
    const auto whole = layOutWhole(line, *field);
    const QTextLine wholeLine = whole->lineAt(0);
    QScrollBar* horizontal = field->horizontalScrollBar();
    const int width = field->viewport()->width();
    const int y = 4 + QFontMetrics(field->font()).lineSpacing() / 2;
    QStringList moved;
    const auto check = [&](int scrolled) {
      horizontal->setValue(scrolled);
      for (const int x : {3, width / 3, width - 5}) {
        const qsizetype shown = field->OffsetAt(QPoint(x, y));
        const int wanted = wholeLine.xToCursor(horizontal->value() + x - 4);
        if (shown != wanted && moved.size() < 5)
          moved << QStringLiteral("at %1 px, x %2: %3 for %4").arg(horizontal->value()).arg(x).arg(shown).arg(wanted);
      }
    };
    for (int scrolled = 0; scrolled <= 1500; ++scrolled)
      check(scrolled);
    for (int step = 0; step <= 200; ++step)
      check(horizontal->maximum() / 200 * step + step % 7);
    QVERIFY2(moved.isEmpty(), qPrintable(moved.join(QStringLiteral("; "))));
    view->Hide();
  }

  // Selection by dragging the mouse, Select All, and Copy by the keys and by the Edit menu. The
  // clipboard gets every line break as "\n"; the field stays as it is.
  void selectingAndCopying_data() {
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("keys") << false;
    QTest::newRow("Edit menu") << true;
  }

  void selectingAndCopying() {
    QFETCH(bool, byMenu);
    static int serial = 0;
    const QString contents = QStringLiteral("first line\r\nsecond\rthird\n");
    view->ShowSource(QStringLiteral("/srv/www/select%1.php").arg(++serial), contents);
    showFocused();
    QApplication::clipboard()->setText(QStringLiteral("before"));
    const auto copy = [byMenu, this] {
      if (byMenu)
        MenuBar1()->FindItem(QStringLiteral("EditCopy"))->Action()->trigger();
      else
        QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    };
    const auto selectAll = [byMenu, this] {
      if (byMenu)
        MenuBar1()->FindItem(QStringLiteral("EditSelectAll"))->Action()->trigger();
      else
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    };

    copy();  // nothing selected: the clipboard keeps what it had
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));

    // From the left of the first line to beyond the end of the second.
    const int lineHeight = QFontMetrics(field->font()).lineSpacing();
    QWidget* surface = field->viewport();
    QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(1, 4 + lineHeight / 2));
    QTest::mouseMove(surface, QPoint(surface->width() - 1, 4 + lineHeight * 3 / 2));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(surface->width() - 1, 4 + lineHeight * 3 / 2));
    QCOMPARE(field->SelectedText(), QStringLiteral("first line\nsecond"));
    copy();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("first line\nsecond"));

    selectAll();
    QCOMPARE(field->SelectionStart(), qsizetype(0));
    QCOMPARE(field->SelectionEnd(), contents.size());
    copy();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("first line\nsecond\nthird\n"));
    QCOMPARE(field->Text(), contents);

    // A new file shows with nothing selected.
    view->ShowSource(QStringLiteral("/srv/www/select-next%1.php").arg(serial), contents);
    QVERIFY(!field->HasSelectedText());
  }

  // The keys scroll the field by line, by page and to either end.
  void keysScroll_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("startLine");
    QTest::addColumn<QString>("expected");  // "page", "last" or a line number
    QTest::newRow("down") << int(Qt::Key_Down) << 10 << "11";
    QTest::newRow("up") << int(Qt::Key_Up) << 10 << "9";
    QTest::newRow("up at the top") << int(Qt::Key_Up) << 0 << "0";
    QTest::newRow("page down") << int(Qt::Key_PageDown) << 0 << "page";
    QTest::newRow("page up") << int(Qt::Key_PageUp) << 500 << "-page";
    QTest::newRow("home") << int(Qt::Key_Home) << 500 << "0";
    QTest::newRow("end") << int(Qt::Key_End) << 0 << "last";
  }

  void keysScroll() {
    QFETCH(int, key);
    QFETCH(int, startLine);
    QFETCH(QString, expected);
    static bool shown = false;
    if (!shown) {
      QString contents;
      for (int i = 0; i < 1000; ++i)
        contents += QStringLiteral("line %1\n").arg(i);
      view->ShowSource(QStringLiteral("/srv/www/thousand-lines.php"), contents);
      shown = true;
    }
    showFocused();
    field->ScrollToLine(startLine);
    QTest::keyClick(field, Qt::Key(key));
    const int page = field->verticalScrollBar()->pageStep();
    QVERIFY(page > 1);
    const qsizetype wanted = expected == QLatin1String("page")    ? startLine + page
                             : expected == QLatin1String("-page") ? startLine - page
                             : expected == QLatin1String("last")  ? field->LineCount() - page
                                                                  : expected.toLongLong();
    QCOMPARE(field->FirstVisibleLine(), wanted);
  }

  // Opened from the Window menu, the window has the keyboard focus on the text, so that the keys
  // scroll it; Tab reaches the popup. Closed with the popup focused, it opens again on the text.
  void opensWithTheFocusOnTheText() {
    view->Hide();
    receive("/srv/www/focus-a.php", "<?php // a\n");
    receive("/srv/www/focus-b.php", QByteArray("<?php // b\n").repeated(500));
    const int chosen = popup->currentIndex();
    QVERIFY(chosen > 0);
    for (int opening = 0; opening < 2; ++opening) {
      MainDebugWindow()->Show();
      MainDebugWindow()->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(MainDebugWindow()));
      App()->WindowSourceBrowser_Action();
      QVERIFY(QTest::qWaitForWindowActive(view));
      QTRY_COMPARE(QApplication::focusWidget(), field);
      for (const Qt::Key key : {Qt::Key_End, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_Down})
        QTest::keyClick(QApplication::focusWidget(), key);
      QCOMPARE(popup->currentIndex(), chosen);
      QCOMPARE(field->FirstVisibleLine(), qsizetype(1));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), popup);
      QVERIFY(!view->Close());
    }

    // Open before its first file, the window has the focus on the text once the file is there.
    std::unique_ptr<class MVDebugSourceBrowser> another(new class MVDebugSourceBrowser);
    another->Show();
    QVERIFY(QTest::qWaitForWindowActive(another.get()));
    QCOMPARE(QApplication::focusWidget(), nullptr);
    another->ShowSource(QStringLiteral("/srv/www/first.php"), QStringLiteral("<?php\n"));
    QTRY_COMPARE(QApplication::focusWidget(), another->Control<SourceTextView>(QStringLiteral("SourceViewField")));
  }

  // A drag held below the field keeps scrolling and selecting, until the button is let go.
  void aDragBeyondTheEdgeScrolls() {
    QString contents;
    for (int i = 0; i < 1000; ++i)
      contents += QStringLiteral("row %1\n").arg(i);
    view->ShowSource(QStringLiteral("/srv/www/drag.php"), contents);
    showFocused();
    QWidget* surface = field->viewport();
    const QPoint below(20, surface->height() + 30);
    QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(1, 8));
    QTest::mouseMove(surface, below);
    QTRY_VERIFY(field->FirstVisibleLine() >= 5);
    QTest::mouseRelease(surface, Qt::LeftButton, {}, below);
    const qsizetype stoppedAt = field->FirstVisibleLine();
    QCOMPARE(field->SelectionStart(), qsizetype(0));
    QVERIFY(field->LineAt(field->SelectionEnd()) >= stoppedAt);
    QTest::qWait(200);
    QCOMPARE(field->FirstVisibleLine(), stoppedAt);
  }

  // Assistive technology reads the field as read-only text, a line (with its line break) or a
  // word at a time, found through the line index.
  void readsAsReadOnlyText() {
    const QString contents = QStringLiteral("<?php\r\n$first = 1;\rsecond_word();\n");
    view->ShowSource(QStringLiteral("/srv/www/accessible.php"), contents);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QVERIFY(accessible->state().readOnly);
    QVERIFY(accessible->state().multiLine);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Source"));
    QAccessibleTextInterface* text = accessible->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), int(contents.size()));

    const int inSecondLine = int(contents.indexOf(u'='));
    int start = -1;
    int end = -1;
    QCOMPARE(text->textAtOffset(inSecondLine, QAccessible::LineBoundary, &start, &end), QStringLiteral("$first = 1;\r"));
    QCOMPARE(start, 7);
    QCOMPARE(end, 19);
    QCOMPARE(text->textBeforeOffset(inSecondLine, QAccessible::LineBoundary, &start, &end), QStringLiteral("<?php\r\n"));
    QCOMPARE(text->textAfterOffset(inSecondLine, QAccessible::LineBoundary, &start, &end), QStringLiteral("second_word();\n"));
    QCOMPARE(text->textAtOffset(int(contents.indexOf(QStringLiteral("word"))), QAccessible::WordBoundary, &start, &end),
             QStringLiteral("second_word"));
    QCOMPARE(text->textAfterOffset(int(contents.size()) - 1, QAccessible::LineBoundary, &start, &end), QString());

    text->setSelection(0, 7, 13);
    QCOMPARE(field->SelectedText(), QStringLiteral("$first"));
    QCOMPARE(text->selectionCount(), 1);
  }

  // Assistive technology reads the text a word at a time: from the start of a word (or of a run
  // of other characters) to the start of the next, with no gap and nothing twice, whichever way
  // it walks: by the unit after each one's start, by the unit at each one's end, or backwards.
  void wordsWalkedBothWays_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("units");  // joined by "|"
    QTest::newRow("empty") << "" << "";
    QTest::newRow("PHP") << "<?php\n$first = 1;\n" << "<?|php\n|$first |= |1|;\n";
    QTest::newRow("CRLF and an empty line") << "a\r\n\r\nb" << "a\r\n|\r\n|b";
    QTest::newRow("indents, a blank line, CR") << "if (x) {\r    \n\treturn $y;\n}"
                                               << "if |(|x|) |{\r|    \n|\treturn |$y|;\n|}";
    QTest::newRow("letters outside the basic plane") << QString::fromUcs4(U"x\U0001D400y z") << QString::fromUcs4(U"x\U0001D400y |z");
    QTest::newRow("marks and other scripts") << QString::fromUcs4(U"cafe\u0301 \u4E2D\u6587 ok")
                                             << QString::fromUcs4(U"cafe\u0301 |\u4E2D\u6587 |ok");
    QTest::newRow("object operator") << "$this->run();" << "$this|->|run|();";
    // A long line is read in parts of some thousand characters, never cutting a word.
    QString line;
    for (int i = 0; line.size() < 20000; ++i)
      line += QStringLiteral("$v%1 = f($x, 'a%1');  ").arg(i);
    QStringList words;
    QRegularExpressionMatchIterator word = QRegularExpression(QStringLiteral("[\\w$]+\\s*|[^\\w$\\s]+\\s*")).globalMatch(line);
    while (word.hasNext())
      words << word.next().captured();
    QTest::newRow("a line of 20,000 characters") << line << words.join(u'|');
  }

  void wordsWalkedBothWays() {
    QFETCH(QString, text);
    QFETCH(QString, units);
    static int serial = 0;
    view->ShowSource(QStringLiteral("/srv/www/words%1.php").arg(++serial), text);
    QAccessibleTextInterface* accessible = QAccessible::queryAccessibleInterface(field)->textInterface();
    const QStringList expected = units.isEmpty() ? QStringList() : units.split(u'|');
    for (const QString how : {"after each start", "at each end", "before from the end"})
      QCOMPARE(walk(accessible, QAccessible::WordBoundary, how), expected);

    // Every offset is in the unit read at it; one inside a pair of surrogates is read whole.
    for (int offset = 0; offset < text.size(); ++offset) {
      const Unit at = ask(accessible, Ask::At, offset, QAccessible::WordBoundary);
      QVERIFY2(at.start <= offset && offset < at.end, qPrintable(QStringLiteral("%1: %2,%3").arg(offset).arg(at.start).arg(at.end)));
      QVERIFY(!at.text.front().isLowSurrogate() && !at.text.back().isHighSurrogate());
    }
  }

  // Lines and characters are walked the same way; a line is read with its line break.
  void linesAndCharactersWalkedBothWays_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("units");
    const QString text = QString::fromUcs4(U"a\U0001D400\r\n\nb");
    QTest::newRow("lines") << text << int(QAccessible::LineBoundary) << QString::fromUcs4(U"a\U0001D400\r\n|\n|b");
    QTest::newRow("characters") << text << int(QAccessible::CharBoundary) << QString::fromUcs4(U"a|\U0001D400|\r|\n|\n|b");
    QTest::newRow("lines, last one empty") << "x\n" << int(QAccessible::LineBoundary) << "x\n";
  }

  void linesAndCharactersWalkedBothWays() {
    QFETCH(QString, text);
    QFETCH(int, type);
    QFETCH(QString, units);
    static int serial = 0;
    view->ShowSource(QStringLiteral("/srv/www/lines%1.php").arg(++serial), text);
    QAccessibleTextInterface* accessible = QAccessible::queryAccessibleInterface(field)->textInterface();
    for (const QString how : {"after each start", "at each end", "before from the end"})
      QCOMPARE(walk(accessible, QAccessible::TextBoundaryType(type), how), units.split(u'|'));
  }

  // An offset inside a pair of surrogates stands for the whole character, whatever is asked.
  void anOffsetInsideAPairMeansTheWholeCharacter_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("ask");
    QTest::addColumn<QString>("unit");  // start,end,text
    const auto row = [](const char* name, QAccessible::TextBoundaryType type, Ask ask, const QString& unit) {
      QTest::newRow(name) << int(type) << int(ask) << unit;
    };
    // "a" U+1D400 "b" "\n" U+1D400: offsets 2 and 6 are inside pairs.
    row("character at", QAccessible::CharBoundary, Ask::At, QString::fromUcs4(U"1,3,\U0001D400"));
    row("character after", QAccessible::CharBoundary, Ask::After, "3,4,b");
    row("character before", QAccessible::CharBoundary, Ask::Before, "0,1,a");
    row("word at", QAccessible::WordBoundary, Ask::At, QString::fromUcs4(U"0,5,a\U0001D400b\n"));
    row("line at", QAccessible::LineBoundary, Ask::At, QString::fromUcs4(U"0,5,a\U0001D400b\n"));
  }

  void anOffsetInsideAPairMeansTheWholeCharacter() {
    QFETCH(int, type);
    QFETCH(int, ask);
    QFETCH(QString, unit);
    static int serial = 0;
    const QString text = QString::fromUcs4(U"a\U0001D400b\n\U0001D400");
    view->ShowSource(QStringLiteral("/srv/www/pairs%1.php").arg(++serial), text);
    QAccessibleTextInterface* accessible = QAccessible::queryAccessibleInterface(field)->textInterface();
    const Unit got = ::ask(accessible, Ask(ask), 2, QAccessible::TextBoundaryType(type));
    QCOMPARE(QStringLiteral("%1,%2,%3").arg(got.start).arg(got.end).arg(got.text), unit);
    QCOMPARE(accessible->text(6, 7), QString::fromUcs4(U"\U0001D400"));
    int start = 0;
    int end = 0;
    QCOMPARE(accessible->textAtOffset(6, QAccessible::CharBoundary, &start, &end), QString::fromUcs4(U"\U0001D400"));
    QCOMPARE(start, 5);
  }

  // A double click selects the word under the pointer by the rule assistive technology reads
  // words by: "$" belongs to a PHP variable, a letter outside the basic plane to its word, a run
  // of other characters is one; spaces select nothing.
  void aDoubleClickSelectsAWord_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("clicked");  // the character under the pointer; -1: beyond the line's end
    QTest::addColumn<QString>("selected");
    QTest::newRow("variable, on the $") << "$first = 1;" << 0 << "$first";
    QTest::newRow("variable, inside") << "$first = 1;" << 3 << "$first";
    QTest::newRow("variable, last letter") << "$first=1;" << 5 << "$first";
    QTest::newRow("operator") << "$a == $b" << 4 << "==";
    QTest::newRow("brackets") << "run();" << 4 << "();";
    QTest::newRow("letter outside the basic plane") << QString::fromUcs4(U"x\U0001D400y z") << 1 << QString::fromUcs4(U"x\U0001D400y");
    QTest::newRow("combining mark") << QString::fromUcs4(U"cafe\u0301s ok") << 2 << QString::fromUcs4(U"cafe\u0301s");
    QTest::newRow("space") << "a  b" << 1 << "";
    QTest::newRow("beyond the end") << "echo $out" << -1 << "$out";
  }

  void aDoubleClickSelectsAWord() {
    QFETCH(QString, line);
    QFETCH(int, clicked);
    QFETCH(QString, selected);
    static int serial = 0;
    view->ShowSource(QStringLiteral("/srv/www/click%1.php").arg(++serial), QStringLiteral("<?php\n") + line + u'\n');
    showFocused();
    const auto layout = layOutWhole(line, *field);
    const QTextLine laidOut = layout->lineAt(0);
    const qreal x = clicked < 0 ? laidOut.naturalTextWidth() + 20
                                : laidOut.cursorToX(clicked) + (laidOut.cursorToX(clicked + 1) - laidOut.cursorToX(clicked)) / 3;
    const int y = 4 + QFontMetrics(field->font()).lineSpacing() * 3 / 2;
    QTest::mouseDClick(field->viewport(), Qt::LeftButton, {}, QPoint(4 + int(x), y));
    QCOMPARE(field->SelectedText(), selected);
    if (selected.isEmpty())
      return;
    // Assistive technology reads the same word there, with the spaces after it.
    int start = 0;
    int end = 0;
    const QString word = QAccessible::queryAccessibleInterface(field)->textInterface()->textAtOffset(
        int(field->SelectionStart()), QAccessible::WordBoundary, &start, &end);
    QCOMPARE(start, int(field->SelectionStart()));
    QCOMPARE(word.trimmed(), selected);
  }

  // A character in view tells assistive technology (a magnifier, say) where it is on the screen;
  // one out of view tells nothing.
  void charactersTellWhereTheyAre() {
    QString contents = QString::fromUcs4(U"<?php\n\t$wide = '\u4E2D\U0001F600';\n");
    for (int i = 0; i < 200; ++i)
      contents += QStringLiteral("// %1\n").arg(i);
    contents += QString(5000, u'x');
    view->ShowSource(QStringLiteral("/srv/www/extents.php"), contents);
    showFocused();
    QAccessibleTextInterface* accessible = QAccessible::queryAccessibleInterface(field)->textInterface();
    QWidget* surface = field->viewport();
    const int secondLine = int(field->LineStart(1));
    const int lineEnd = secondLine + int(field->Line(1).size());
    QRect before;
    for (int offset = secondLine; offset < lineEnd; ++offset) {
      if (QChar(contents[offset]).isLowSurrogate())
        continue;
      const QRect rect = accessible->characterRect(offset);
      QVERIFY2(rect.width() > 0 && rect.height() > 0, qPrintable(QString::number(offset)));
      const QPoint inside = surface->mapFromGlobal(rect.topLeft() + QPoint(rect.width() / 4, rect.height() / 2));
      QCOMPARE(field->OffsetAt(inside), offset);
      QVERIFY(surface->rect().contains(inside));
      if (offset > secondLine) {
        QCOMPARE(rect.top(), before.top());
        QVERIFY(qAbs(rect.left() - (before.right() + 1)) <= 1);
      }
      before = rect;
    }
    QVERIFY(accessible->characterRect(0).bottom() < before.top());
    // Lines below the view, and the far end of a long line.
    QVERIFY(accessible->characterRect(int(field->LineStart(150))).isEmpty());
    field->ScrollToLine(field->LineCount() - 1);
    QVERIFY(!accessible->characterRect(int(field->LineStart(field->LineCount() - 1)) + 1).isEmpty());
    QVERIFY(accessible->characterRect(int(contents.size()) - 1).isEmpty());
    // Asked to, the field brings it into view.
    accessible->scrollToSubstring(int(contents.size()) - 1, int(contents.size()));
    const QRect last = accessible->characterRect(int(contents.size()) - 1);
    QVERIFY(!last.isEmpty());
    QVERIFY(surface->rect().contains(QRect(surface->mapFromGlobal(last.topLeft()), last.size())));
  }

  // Reading a word, a character's place or the words around it in a line of 10 MB looks at a
  // bounded part of the line and lays out none of it but what is in view.
  void aWordInAHugeLineCostsLittle() {
    const QString line = QStringLiteral("$x = '") + QString(10 * 1024 * 1024, u'a') + QStringLiteral("'; $y = 2;");
    view->ShowSource(QStringLiteral("/srv/www/huge-word.php"), line);
    field->viewport()->grab();
    QAccessibleTextInterface* accessible = QAccessible::queryAccessibleInterface(field)->textInterface();
    const qint64 laidOut = field->CharactersLaidOut();
    const int middle = int(line.size() / 2);
    const Unit at = ask(accessible, Ask::At, middle, QAccessible::WordBoundary);
    QVERIFY(at.start <= middle && middle < at.end);
    QVERIFY2(at.text.size() <= 8192, qPrintable(QString::number(at.text.size())));
    QCOMPARE(ask(accessible, Ask::After, middle, QAccessible::WordBoundary).start, at.end);
    QCOMPARE(ask(accessible, Ask::Before, middle, QAccessible::WordBoundary).end, at.start);
    const Unit last = ask(accessible, Ask::Before, int(line.size()), QAccessible::WordBoundary);
    QCOMPARE(last.text, QStringLiteral(";"));
    QVERIFY(accessible->characterRect(middle).isEmpty());
    QCOMPARE(field->CharactersLaidOut(), laidOut);
  }

  // Assistive technology gets U+0000 as a visible stand-in; the field's text keeps it.
  void aNulReachesAssistiveTechnologyAsAStandIn() {
    const QString contents = QStringLiteral("a") + QChar(0) + QStringLiteral("b\n");
    view->ShowSource(QStringLiteral("/srv/www/nul.php"), contents);
    QAccessibleTextInterface* accessible = QAccessible::queryAccessibleInterface(field)->textInterface();
    const QString standIn = QStringLiteral("a") + QChar(0x2400) + QStringLiteral("b\n");
    QCOMPARE(accessible->text(0, 4), standIn);
    QCOMPARE(ask(accessible, Ask::At, 1, QAccessible::CharBoundary).text, QString(QChar(0x2400)));
    QCOMPARE(ask(accessible, Ask::At, 0, QAccessible::LineBoundary).text, standIn);
    QCOMPARE(field->Text(), contents);
    field->selectAll();
    QCOMPARE(field->SelectedText(), contents);
  }

  // Last: while the application quits, closing the window closes it for good.
  void quittingClosesTheWindow() {
    view->Show();
    QCOMPARE(WindowTesting::runUntilQuit(this, [] { App()->Quit(); }), 0);
    QVERIFY(view->Close());
    QVERIFY(!view->isVisible());
  }
};

VETRANO_TEST_MAIN(TestSourceView)
#include "tst_sourceview.moc"
