// Printing the Debug Console: to real PDF files, read back with poppler's tools, and through a
// graphics that records each drawing call before it prints it.
#include "TestSupport.h"

#include "core/ConsolePrintJob.h"
#include "core/MVPHPDebugManager.h"
#include "core/MainDebugWindow.h"
#include "framework/Graphics.h"
#include "framework/Listbox.h"
#include "framework/Printing.h"
#include "prefs/MVPreferences.h"
#include "shell/Pictures.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>

namespace {

// One drawing call, with the settings in force when it was made.
struct Drawn {
  // Measure entries record StringHeight calls, which draw nothing; NextPage entries mark page
  // breaks.
  enum Kind { Text, Picture, Line, NextPage, Measure };
  Drawn(Kind kind, QString text = {}, int x = 0, int y = 0, int x2 = 0, int y2 = 0, int wrap = 0)
      : kind(kind), text(std::move(text)), x(x), y(y), x2(x2), y2(y2), wrap(wrap) {}

  Kind kind;
  QString text;
  int x;
  int y;
  int x2;
  int y2;
  int wrap;
  // RecordingGraphics::record fills in bold, colour and page from the graphics state at the time
  // of each call.
  bool bold = false;
  quint32 colour = 0;
  int page = 1;
};

// Filled by the graphics that the printer hook returns; init replaces it with an empty one before
// each test.
struct Recording {
  // In order, measures (StringHeight) included.
  QList<Drawn> drawn;
  // The printable area of the page printed on.
  int height = 0;
  // Called after each drawing call, while the job runs.
  std::function<void(const Drawn&)> onDraw;
  // When set, row heights come from here instead of the font.
  QHash<QString, int> heights;

  // Row texts are those drawn at x 30. Any other text counts as a footer, and the checks below
  // rely on that split.
  QList<Drawn> rowTexts() const {
    QList<Drawn> rows;
    for (const Drawn& d : drawn)
      if (d.kind == Drawn::Text && d.x == 30)
        rows << d;
    return rows;
  }
  QStringList rowTextStrings() const {
    QStringList texts;
    for (const Drawn& d : rowTexts())
      texts << d.text;
    return texts;
  }
  QList<Drawn> of(Drawn::Kind kind) const {
    QList<Drawn> found;
    for (const Drawn& d : drawn)
      if (d.kind == kind)
        found << d;
    return found;
  }
};

// Each override draws through Graphics first and records afterwards, so the PDF and the recording
// hold the same calls in the same order.
class RecordingGraphics : public Graphics {
 public:
  RecordingGraphics(std::unique_ptr<QPrinter> printer, Recording& recording)
      : Graphics(std::move(printer)), myRecording(recording) {
    // Height() is read once, when the graphics is made, and gives the printable height of the
    // page.
    myRecording.height = Height();
  }

  void DrawString(const QString& text, int x, int baselineY, int wrapWidth) override {
    Graphics::DrawString(text, x, baselineY, wrapWidth);
    record(Drawn(Drawn::Text, text, x, baselineY, 0, 0, wrapWidth));
  }
  void DrawLine(int x1, int y1, int x2, int y2) override {
    Graphics::DrawLine(x1, y1, x2, y2);
    record(Drawn(Drawn::Line, {}, x1, y1, x2, y2));
  }
  void DrawPicture(const PicturePtr& picture, int x, int y) override {
    Graphics::DrawPicture(picture, x, y);
    record(Drawn(Drawn::Picture, {}, x, y));
  }
  void NextPage() override {
    Graphics::NextPage();
    // The counter goes up before the NextPage entry is recorded, so that entry carries the new
    // page's number.
    ++myPage;
    record(Drawn(Drawn::NextPage));
  }
  // The measure's result goes in y2.
  int StringHeight(const QString& text, int wrapWidth) override {
    // A text listed in heights gets the test's chosen height without measuring the font. This lets
    // a test put a row's baseline at an exact place, because the job uses whatever height is
    // returned.
    const int height = myRecording.heights.contains(text) ? myRecording.heights[text]
                                                          : Graphics::StringHeight(text, wrapWidth);
    record(Drawn(Drawn::Measure, text, 0, 0, 0, height, wrapWidth));
    return height;
  }

 private:
  // Copies Bold and ForeColor as they are at the moment of the call, so each entry shows the state
  // the job had set for it.
  void record(Drawn d) {
    d.bold = Bold;
    d.colour = ForeColor.RGB();
    d.page = myPage;
    myRecording.drawn << d;
    // Measures do not reach onDraw, so the callbacks count only drawn rows and decorations.
    if (myRecording.onDraw && d.kind != Drawn::Measure)
      myRecording.onDraw(d);
  }

  Recording& myRecording;
  int myPage = 1;
};

QString tool(const QString& name) {
  const QString path = QStandardPaths::findExecutable(name);
  if (path.isEmpty())
    qFatal("%s not found: install poppler-utils (tools/dev.sh installs it)", qPrintable(name));
  return path;
}

QString run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(tool(program), arguments);
  // On a timeout or a failing exit, the error output is logged and whatever standard output
  // arrived is still returned. The caller's comparison then fails on that output.
  if (!process.waitForFinished(60000) || process.exitCode() != 0)
    qWarning() << program << arguments << process.readAllStandardError();
  return QString::fromUtf8(process.readAllStandardOutput());
}

int pdfPages(const QString& pdf) {
  // pdfinfo prints one "Pages:" line. The result is -1 when that line is missing, for example when
  // no file was written.
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
          .match(run(QStringLiteral("pdfinfo"), {pdf}));
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The text of one page, its lines trimmed, empty lines dropped.
QStringList pdfLines(const QString& pdf, int page) {
  // -layout keeps each printed row on its own text line. Pages end in a form feed, which is
  // removed before the emptiness test.
  const QString text = run(QStringLiteral("pdftotext"),
                           {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                            QString::number(page), QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  QStringList lines;
  for (const QString& line : text.split(QLatin1Char('\n')))
    if (!line.trimmed().remove(QLatin1Char('\f')).isEmpty())
      lines << line.trimmed();
  return lines;
}

// The words of one page with their boxes, in points from the paper's top left.
struct Word {
  QString text;
  QRectF box;
};
QList<Word> pdfWords(const QString& pdf, int page) {
  // -bbox prints an HTML page with one word element per word, together with its box. The
  // expression captures xMin, yMin, xMax, yMax and the text, in that order.
  const QString html = run(QStringLiteral("pdftotext"),
                           {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                            QString::number(page), QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  static const QRegularExpression word(QStringLiteral(
      "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
  QList<Word> words;
  for (auto m = word.globalMatch(html); m.hasNext();) {
    const QRegularExpressionMatch w = m.next();
    words << Word{w.captured(5), QRectF(QPointF(w.captured(1).toDouble(), w.captured(2).toDouble()),
                                        QPointF(w.captured(3).toDouble(), w.captured(4).toDouble()))};
  }
  return words;
}

// For example, wordsOf(2, 3) gives "word2 word3 word4".
QString wordsOf(int first, int count) {
  QStringList words;
  for (int i = first; i < first + count; ++i)
    words << QStringLiteral("word%1").arg(i);
  return words.join(QLatin1Char(' '));
}

}  // namespace

class PrintingTest : public QObject {
  Q_OBJECT

  class MainDebugWindow* console = nullptr;
  Listbox* list = nullptr;
  QTemporaryDir folder;
  QString pdf;
  Recording recording;
  // dialogs counts calls of the printer hook; cancel makes the hook return no graphics, as a
  // cancelled dialog would.
  int dialogs = 0;
  bool cancel = false;
  // Page margins in points, when not the printer's own.
  QMarginsF margins;
  // Numbers each test's PDF as print-1.pdf, print-2.pdf and so on, so no test reads another test's
  // file.
  int printNumber = 0;

  // The printable area and line heights of the test's page, from a graphics of its own.
  int pageWidth = 0;
  int pageHeight = 0;
  int lineHeight = 0;
  int boldLineHeight = 0;
  // Top left of the printable area on the paper, in points. Adding it to graphics coordinates
  // gives the paper coordinates that pdftotext reports.
  QPointF margin;

  void show(int kind, const QString& text, const PicturePtr& picture = nullptr) {
    if (picture)
      console->ShowString(kind, picture, text);
    else
      console->ShowString(kind, text);
  }

  // Returns FilePrint's result. The tests expect false both for an empty list and for a cancelled
  // dialog.
  bool print() { return console->FilePrint(); }

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(folder.isValid());
    App()->Init();
    console = MainDebugWindow();
    list = console->Control<Listbox>(QStringLiteral("MainListBox"));
    QVERIFY(list);

    // Takes the place of the print dialog: each print goes to the current test's PDF through a
    // RecordingGraphics, with the test's margins if any are set.
    Printing::PrinterDialogHook() = [this]() -> std::unique_ptr<Graphics> {
      ++dialogs;
      if (cancel)
        return nullptr;
      std::unique_ptr<QPrinter> printer = Printing::PdfPrinter(pdf);
      if (!margins.isNull())
        printer->setPageMargins(margins, QPageLayout::Point);
      return std::make_unique<RecordingGraphics>(std::move(printer), recording);
    };

    // A graphics on a separate PDF provides the page and line sizes from which the tests compute
    // expected positions. Line heights come from measuring "x" without wrapping, first plain and
    // then bold.
    Graphics probe(Printing::PdfPrinter(folder.filePath(QStringLiteral("probe.pdf"))));
    QVERIFY(probe.IsActive());
    pageWidth = probe.Width();
    pageHeight = probe.Height();
    lineHeight = probe.StringHeight(QStringLiteral("x"), 0);
    probe.Bold = true;
    boldLineHeight = probe.StringHeight(QStringLiteral("x"), 0);
    margin = probe.Printer().pageLayout().paintRect(QPageLayout::Point).topLeft();
  }

  void init() {
    // Clears the console list through its menu action, so each test starts with no rows.
    console->MainCMM_Action(QStringLiteral("Clear Messages"));
    recording = Recording();
    dialogs = 0;
    cancel = false;
    margins = QMarginsF();
    pdf = folder.filePath(QStringLiteral("print-%1.pdf").arg(++printNumber));
  }

  void graphicsIsMeasuredInPoints_data() {
    QTest::addColumn<int>("dpi");
    QTest::newRow("72 dpi") << 72;
    QTest::newRow("300 dpi") << 300;
    QTest::newRow("1200 dpi") << 1200;
  }
  void graphicsIsMeasuredInPoints() {
    QFETCH(int, dpi);
    // A4 less the printer's margins, in points.
    QVERIFY2(qAbs(pageWidth + 2 * margin.x() - 595) <= 1, qPrintable(QString::number(pageWidth)));
    // A4 is 595 x 842 points. Each check adds the margin twice, taking both sides as equal, and
    // allows one point for rounding.
    QVERIFY2(qAbs(pageHeight + 2 * margin.y() - 842) <= 1, qPrintable(QString::number(pageHeight)));
    QVERIFY2(lineHeight >= 12 && lineHeight <= 18, qPrintable(QString::number(lineHeight)));

    // The same sizes and places on paper at any printer resolution.
    {
      // g lives only inside this block, so it and the printer it owns are gone before pdfWords
      // reads the file.
      std::unique_ptr<QPrinter> printer = Printing::PdfPrinter(pdf);
      printer->setResolution(dpi);
      Graphics g(std::move(printer));
      QVERIFY(g.IsActive());
      QCOMPARE(g.Width(), pageWidth);
      QCOMPARE(g.Height(), pageHeight);
      QCOMPARE(g.StringHeight(QStringLiteral("x"), 0), lineHeight);
      g.DrawString(QStringLiteral("marker"), 100, 200);
    }
    const QList<Word> words = pdfWords(pdf, 1);
    QCOMPARE(words.size(), 1);
    // Moved into printable-area coordinates, the marker's left edge lies within 1.5 points of x
    // 100. Its box spans y 200 because 200 is its baseline.
    QVERIFY2(qAbs(words[0].box.left() - margin.x() - 100) < 1.5, qPrintable(QString::number(words[0].box.left())));
    QVERIFY(words[0].box.top() - margin.y() < 200);
    QVERIFY(words[0].box.bottom() - margin.y() > 200);
  }

  void emptyListPrintsTheFooterOnly() {
    // With no rows the job still asks for a printer and prints one footer page, yet it reports
    // false.
    QCOMPARE(print(), false);
    QCOMPARE(dialogs, 1);
    QCOMPARE(pdfPages(pdf), 1);
    QCOMPARE(pdfLines(pdf, 1), QStringList{QStringLiteral("Vetrano session - page 1")});

    QCOMPARE(recording.drawn.size(), 2);
    const Drawn footer = recording.drawn[0];
    QCOMPARE(footer.kind, Drawn::Text);
    QCOMPARE(footer.text, QStringLiteral("Vetrano session - page 1"));
    QCOMPARE(footer.y, pageHeight - 5);
    QCOMPARE(footer.wrap, 0);
    QCOMPARE(footer.colour, 0u);
    const Drawn line = recording.drawn[1];
    QCOMPARE(line.kind, Drawn::Line);
    QCOMPARE(QList<int>({line.x, line.y, line.x2, line.y2}),
             QList<int>({0, pageHeight - 20, pageWidth, pageHeight - 20}));

    // On paper: the footer ends 10 points before the right edge of the printable area.
    const QList<Word> words = pdfWords(pdf, 1);
    // The footer splits into five words, and the right edge of the last one shows where the footer
    // ends.
    QCOMPARE(words.size(), 5);
    const qreal right = words.last().box.right() - margin.x();
    QVERIFY2(qAbs(right - (pageWidth - 10)) <= 1.5, qPrintable(QString::number(right)));
  }

  void rowsFromTheNewestDown() {
    // In order of arrival; the console shows them newest first.
    show(1, QStringLiteral("    ...kind one"));
    show(2, QStringLiteral("  plain message"), about_16());
    show(2, QString());
    show(2, QStringLiteral("  ...bold row"), picts_16());
    print();

    QCOMPARE(recording.rowTextStrings(),
             (QStringList{"  ...bold row", "  plain message", "    ...kind one"}));
    // Rows print newest first: "  ...bold row", then the empty row, then "  plain message", then "
    // ...kind one".
    const QList<Drawn> rows = recording.rowTexts();
    // Baselines: each row below the one before by its height plus 5; the empty row takes a line.
    // Each row is measured with the boldness the row before left.
    const int y0 = 20;
    // Worked through: the first row is measured plain, so y1 = 20 + lineHeight + 5. The empty row
    // and "  plain message" are both measured bold after the bold row, so each adds boldLineHeight
    // + 5.
    const int y1 = y0 + lineHeight + 5;      // the empty row: nothing drawn
    const int y2 = y1 + boldLineHeight + 5;
    const int y3 = y2 + boldLineHeight + 5;
    QCOMPARE(rows[0].y, y0);
    QCOMPARE(rows[1].y, y2);
    QCOMPARE(rows[2].y, y3);
    for (const Drawn& row : rows)
      QCOMPARE(row.wrap, pageWidth - 50);

    const QList<Drawn> pictures = recording.of(Drawn::Picture);
    QCOMPARE(pictures.size(), 2);
    QCOMPARE(pictures[0].x, 10);
    // The 16-pixel icons are drawn at x 10 and 8 points above their row's baseline, which is half
    // their height.
    QCOMPARE(pictures[0].y, y0 - 8);
    QCOMPARE(pictures[1].y, y2 - 8);

    QCOMPARE(pdfLines(pdf, 1),
             (QStringList{"...bold row", "plain message", "...kind one", "Vetrano session - page 1"}));
  }

  void boldAndColourRules_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<quint32>("colour");

    // Taken together, the rows give the rule: a row is bold only when its text starts with exactly
    // two blanks and three dots, whatever its kind. Kind 1 is coloured 0x990033, and every other
    // kind here is black.
    QTest::newRow("kind 2, two blanks and dots") << 2 << QStringLiteral("  ...x") << true << 0x000000u;
    QTest::newRow("kind 2, exactly the five characters") << 2 << QStringLiteral("  ...") << true << 0x000000u;
    QTest::newRow("kind 1, as stored with four blanks") << 1 << QStringLiteral("    ...x") << false << 0x990033u;
    QTest::newRow("kind 1, two blanks and dots") << 1 << QStringLiteral("  ...x") << true << 0x990033u;
    QTest::newRow("kind 2, dots without blanks") << 2 << QStringLiteral("...x") << false << 0x000000u;
    QTest::newRow("kind 2, one blank and dots") << 2 << QStringLiteral(" ...x") << false << 0x000000u;
    QTest::newRow("kind 2, two dots") << 2 << QStringLiteral("  ..x") << false << 0x000000u;
    QTest::newRow("other kind is black") << 3 << QStringLiteral("  x") << false << 0x000000u;
  }
  void boldAndColourRules() {
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(bool, bold);
    QFETCH(quint32, colour);
    show(kind, text);
    print();
    const QList<Drawn> rows = recording.rowTexts();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].text, text);
    QCOMPARE(rows[0].bold, bold);
    QCOMPARE(rows[0].colour, colour);
  }

  void boldStaysUntilTheNextRowWithText() {
    // Bold and plain rows over several pages, with an empty row after the first bold one.
    for (int i = 0; i < 200; ++i)
      show(2, i % 3 ? QStringLiteral("  row %1").arg(i) : QStringLiteral("  ...row %1").arg(i));
    // The empty row comes right after the last bold row, and "  ...first" is the newest row, so it
    // prints first.
    show(2, QString());
    show(2, QStringLiteral("  ...first"));
    print();

    // Rows are measured, and footers drawn, with the boldness the last row with text left.
    bool bold = false;
    int footers = 0;
    int measures = 0;
    int boldMeasures = 0;
    // Walks the calls in order, keeping the boldness that the last row with text left behind;
    // every measure and footer in between must carry it.
    for (const Drawn& d : recording.drawn) {
      if (d.kind == Drawn::Measure) {
        QCOMPARE(d.bold, bold);
        ++measures;
        boldMeasures += d.bold ? 1 : 0;
      } else if (d.kind == Drawn::Text && d.x != 30) {
        QCOMPARE(d.bold, bold);
        QCOMPARE(d.colour, 0u);
        ++footers;
      } else if (d.kind == Drawn::Text) {
        bold = d.bold;
      }
    }
    // 202 measures: the 200 numbered rows, the empty row and "  ...first". The 67 bold numbered
    // rows (i divisible by 3) each leave the next measure bold.
    QCOMPARE(measures, 202);
    QVERIFY(boldMeasures > 50);
    QVERIFY(footers >= 3);
    // The second measure belongs to the empty row, right after "  ...first", so it is bold even
    // though the row shows no text.
    QCOMPARE(recording.of(Drawn::Measure)[1].text, QString());
    QVERIFY(recording.of(Drawn::Measure)[1].bold);
  }

  // Every page's footer and footer line are black, also when the row before the break left the
  // colour of kind-1 text.
  void pageDecorationIsBlackAfterColouredRows() {
    // Baselines run from 20 to pageHeight - 50 in steps of lineHeight + 5. For example, pageHeight
    // 800 and lineHeight 15 give 730 / 20 = 36 steps, plus the first row, so 37 rows per page.
    const int perPage = (pageHeight - 50 - 20) / (lineHeight + 5) + 1;
    for (int i = 0; i < 2 * perPage + 1; ++i)
      show(1, QStringLiteral("    ...row %1").arg(i));
    print();

    // 2 * perPage + 1 rows fill two pages and start a third, which means two page breaks.
    QCOMPARE(recording.of(Drawn::NextPage).size(), 2);
    QList<int> pages;
    for (const Drawn& d : recording.drawn) {
      if (d.kind == Drawn::Text && d.x == 30) {
        QCOMPARE(d.colour, 0x990033u);
      } else if (d.kind == Drawn::Text || d.kind == Drawn::Line) {
        QVERIFY2(d.colour == 0u, qPrintable(QStringLiteral("page %1: %2").arg(d.page).arg(d.colour, 6, 16)));
        if (d.kind == Drawn::Line)
          pages << d.page;
      }
    }
    // One footer line per page, in page order.
    QCOMPARE(pages, QList<int>({1, 2, 3}));
  }

  // A row of any size prints as what a page can show of it: the text laid out is a bounded
  // start of the row (a wrapped unbroken line costs time that grows with the square of its
  // length), it still runs to the page's end, and the next row begins a new page.
  void hugeRowsLayOutWhatAPageShows_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("unbroken") << QString(4'000'000, QLatin1Char('x'));
    QTest::newRow("words") << QStringLiteral("word ").repeated(800'000);
    QTest::newRow("lines") << QStringLiteral("line\n").repeated(700'000);
  }
  void hugeRowsLayOutWhatAPageShows() {
    QFETCH(QString, text);
    show(2, QStringLiteral("after"));
    show(2, text);
    print();

    // An upper bound on what one page shows: one more line than the page height holds, each line
    // at most pageWidth characters.
    const qsizetype pageShows = qsizetype(pageHeight / lineHeight + 1) * pageWidth;
    const QList<Drawn> rows = recording.rowTexts();
    QCOMPARE(rows.size(), 2);
    // rows[0] is the huge row: it was shown after "after", so it prints first, and only a start of
    // it is laid out.
    QVERIFY(rows[0].text.size() <= pageShows);
    QVERIFY(text.startsWith(rows[0].text));
    QCOMPARE(rows[0].page, 1);
    QCOMPARE(rows[1].text, QStringLiteral("after"));
    // The huge row fills page 1, so "after" starts page 2.
    QCOMPARE(rows[1].page, 2);
    for (const Drawn& d : recording.of(Drawn::Measure))
      QVERIFY(d.text.size() <= pageShows);
  }

  void iconsAreCentredOnTheBaseline_data() {
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("above");
    QTest::newRow("16 pixels") << 16 << 8;
    // The height is halved with the remainder dropped, so 15 gives 7 and 1 gives 0.
    QTest::newRow("odd height drops the half") << 15 << 7;
    QTest::newRow("one pixel") << 1 << 0;
    QTest::newRow("taller than a row") << 40 << 20;
  }
  void iconsAreCentredOnTheBaseline() {
    QFETCH(int, height);
    QFETCH(int, above);
    QImage image(16, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    auto picture = std::make_shared<Picture>(image);
    show(2, QStringLiteral("  older"));
    show(2, QStringLiteral("  with icon"), picture);
    print();
    const QList<Drawn> pictures = recording.of(Drawn::Picture);
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(pictures[0].x, 10);
    QCOMPARE(pictures[0].y, 20 - above);
    QCOMPARE(recording.rowTexts()[0].y, 20);
    // The row step stays lineHeight + 5 even for a 40-pixel icon, so the icon adds nothing to the
    // row's height.
    QCOMPARE(recording.rowTexts()[1].y, 20 + lineHeight + 5);
  }

  void longRowsWrap_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("minLines");
    QTest::newRow("words") << wordsOf(0, 150) << 4;
    // 400 w's contain no break, so the wrap must cut inside the word. The third row uses \r, \n
    // and \r\n, each counting as a line end, which gives four lines.
    QTest::newRow("one long word") << QString(400, QLatin1Char('w')) << 3;
    QTest::newRow("line ends") << QStringLiteral("  first\rsecond\nthird\r\nfourth") << 4;
  }
  void longRowsWrap() {
    QFETCH(QString, text);
    QFETCH(int, minLines);
    show(2, QStringLiteral("  next row"));
    show(2, text);
    print();

    const QList<Drawn> rows = recording.rowTexts();
    QCOMPARE(rows.size(), 2);
    // The long row prints second, so the gap between the two baselines, less 5, is its measured
    // height.
    const int wrapped = rows[1].y - rows[0].y - 5;
    // Allows one point less than a full line height for each expected line.
    QVERIFY2(wrapped >= minLines * lineHeight - minLines, qPrintable(QString::number(wrapped)));

    // On paper: the text keeps to the wrap width, right of x 30, and the next row below it all.
    const QList<Word> words = pdfWords(pdf, 1);
    qreal bottom = 0;
    QSet<qreal> lineTops;
    for (const Word& w : words) {
      // Words whose top lies below the footer line belong to the footer, and "next" and "row"
      // belong to the other row, so all of these are skipped.
      const bool footer = w.box.top() > margin.y() + pageHeight - 20;
      if (footer || w.text == QLatin1String("next") || w.text == QLatin1String("row"))
        continue;
      QVERIFY2(w.box.left() >= margin.x() + 30 - 0.5, qPrintable(w.text));
      QVERIFY2(w.box.right() <= margin.x() + 30 + pageWidth - 50 + 0.5, qPrintable(w.text));
      bottom = qMax(bottom, w.box.bottom());
      // Rounded tops collect the distinct printed lines of the long row.
      lineTops.insert(std::round(w.box.top()));
    }
    QVERIFY2(lineTops.size() >= minLines, qPrintable(QString::number(lineTops.size())));
    const auto next = std::find_if(words.begin(), words.end(),
                                   [](const Word& w) { return w.text == QLatin1String("next"); });
    QVERIFY(next != words.end());
    QVERIFY(next->box.top() >= bottom);
  }

  void rowsRunOntoFurtherPages() {
    // Enough rows for two pages and a bit: row 0 is the newest, printed first.
    const int perPage = (pageHeight - 50 - 20) / (lineHeight + 5) + 1;
    const int count = perPage + 3;
    for (int i = count - 1; i >= 0; --i)
      show(2, QStringLiteral("row%1").arg(i));
    print();

    // perPage + 3 rows give perPage rows on page 1 and three on page 2.
    QCOMPARE(pdfPages(pdf), 2);
    QCOMPARE(recording.of(Drawn::NextPage).size(), 1);
    const QList<Drawn> rows = recording.rowTexts();
    QCOMPARE(rows.size(), count);
    QCOMPARE(rows[perPage - 1].page, 1);
    QVERIFY(rows[perPage - 1].y <= pageHeight - 50);
    QCOMPARE(rows[perPage].page, 2);
    QCOMPARE(rows[perPage].y, 20);
    QCOMPARE(rows[perPage + 1].y, 20 + lineHeight + 5);

    const QStringList page1 = pdfLines(pdf, 1);
    QCOMPARE(page1.first(), QStringLiteral("row0"));
    QCOMPARE(page1.last(), QStringLiteral("Vetrano session - page 1"));
    // perPage rows plus the footer line.
    QCOMPARE(page1.size(), perPage + 1);
    QCOMPARE(pdfLines(pdf, 2), (QStringList{QStringLiteral("row%1").arg(perPage),
                                            QStringLiteral("row%1").arg(perPage + 1),
                                            QStringLiteral("row%1").arg(perPage + 2),
                                            QStringLiteral("Vetrano session - page 2")}));
    // On paper, page 2's first row stands at the top again: its baseline 20 points down.
    const QList<Word> words = pdfWords(pdf, 2);
    QCOMPARE(words.first().text, QStringLiteral("row%1").arg(perPage));
    const qreal top = words.first().box.top() - margin.y();
    // The word's top lies above the baseline at 20 by less than one line.
    QVERIFY2(top > 20 - lineHeight && top < 20, qPrintable(QString::number(top)));
  }

  void pageBreaksOnlyPastTheLimit_data() {
    QTest::addColumn<int>("overshoot");
    QTest::addColumn<int>("secondRowPage");
    QTest::addColumn<int>("secondRowY");
    // The first row's height puts the second row's baseline at the page height minus 50, plus
    // the overshoot.
    QTest::newRow("on the limit stays") << 0 << 1 << -50;
    QTest::newRow("one past the limit breaks") << 1 << 2 << 20;
  }
  void pageBreaksOnlyPastTheLimit() {
    QFETCH(int, overshoot);
    QFETCH(int, secondRowPage);
    QFETCH(int, secondRowY);
    show(2, QStringLiteral("  third"));
    show(2, QStringLiteral("  second"));
    show(2, QStringLiteral("  first"));
    // "  first" prints first, with its baseline at 20, so its height puts the next baseline at 20
    // + height + 5 = pageHeight - 50 + overshoot. With overshoot 0 that is on the limit and stays
    // on page 1; with 1 it is past the limit and moves to page 2 at 20.
    recording.heights.insert(QStringLiteral("  first"), pageHeight - 50 - 20 - 5 + overshoot);
    print();

    const QList<Drawn> rows = recording.rowTexts();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].page, 1);
    QCOMPARE(rows[1].page, secondRowPage);
    // A negative secondRowY counts up from pageHeight, so -50 means pageHeight - 50.
    QCOMPARE(rows[1].y, secondRowY < 0 ? pageHeight + secondRowY : secondRowY);
    // The row after the one on the limit starts past it: a new page.
    QCOMPARE(rows[2].page, 2);
    QCOMPARE(pdfPages(pdf), 2);
  }

  void aRowStartingAboveTheLimitIsDrawnWhole() {
    // A wide bottom margin, so that several lines fit between the printable area and the edge.
    margins = QMarginsF(10, 10, 10, 100);
    // The printable height is A4's 842 points less the top and bottom margins of 10 + 100, which
    // gives 732.
    const int height = 842 - 110;
    QStringList lines;
    for (int i = 1; i <= 80; ++i)
      lines << QStringLiteral("line%1").arg(i);
    show(2, QStringLiteral("  next page"));
    show(2, lines.join(QLatin1Char('\n')));
    show(2, QStringLiteral("  first"));
    // The tall row starts on the limit, so it stays on page 1 and runs past the footer.
    recording.heights.insert(QStringLiteral("  first"), height - 50 - 20 - 5);
    print();

    // Shows that the margins reached the printer.
    QCOMPARE(recording.height, height);
    const QList<Drawn> rows = recording.rowTexts();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[1].page, 1);
    QCOMPARE(rows[1].y, height - 50);
    QCOMPARE(rows[2].page, 2);
    QCOMPARE(rows[2].y, 20);

    // Every line whose baseline lies on the sheet shows, those in the bottom margin too.
    QStringList expected;
    // The i-th line's baseline lies at 682 + i * lineHeight in printable-area coordinates, and the
    // sheet ends at 832 there (842 less the 10-point top margin). With lineHeight 15, line1 to
    // line10 qualify.
    for (int i = 0; i < lines.size(); ++i)
      if (height - 50 + i * lineHeight < 842 - 10)
        expected << lines[i];
    QStringList shown;
    for (const Word& w : pdfWords(pdf, 1))
      if (w.text.startsWith(QLatin1String("line")))
        shown << w.text;
    QVERIFY2(expected.size() > 8, qPrintable(QString::number(expected.size())));
    // Only the start is compared, because lines that are partly on the sheet may also show.
    QCOMPARE(shown.mid(0, expected.size()), expected);
    QCOMPARE(pdfLines(pdf, 2).first(), QStringLiteral("next page"));
  }

  void eachPictureIsStoredOnce() {
    // See-through and plain pictures alike, however many rows show them.
    for (int i = 0; i < 30; ++i)
      show(2, QStringLiteral("  row %1").arg(i), i % 2 ? help_16() : about_16());
    print();
    QCOMPARE(recording.of(Drawn::Picture).size(), 30);
    QSet<QString> objects;
    // pdfimages -list prints one row per image, in which column 2 is the type and column 10 the
    // object number. The size check skips the header lines, and the masks of see-through pictures
    // have another type. Two distinct objects therefore mean each picture was stored once for its
    // 15 uses.
    const QStringList lines = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
      const QStringList columns = line.simplified().split(QLatin1Char(' '));
      if (columns.size() > 11 && columns[2] == QLatin1String("image"))
        objects.insert(columns[10]);
    }
    QCOMPARE(objects.size(), 2);
  }

  void cancelledDialogPrintsNothing() {
    show(2, QStringLiteral("  a row"));
    cancel = true;
    QCOMPARE(print(), false);
    QCOMPARE(dialogs, 1);
    // Nothing was drawn and no file exists, because the hook returned no graphics; the row also
    // stays in the list.
    QVERIFY(recording.drawn.isEmpty());
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(list->ListCount(), 1);
  }

  void rowsArrivingOrClearedWhilePrintingLeaveThePrintAlone() {
    const int count = 120;
    QStringList expected;
    for (int i = 0; i < count; ++i)
      show(2, QStringLiteral("row%1").arg(i));
    for (int i = count - 1; i >= 0; --i)
      expected << QStringLiteral("row%1").arg(i);

    // Posted while a row is drawn: they run between rows, while the job goes on.
    int rowsDrawn = 0;
    QStringList listAtEnd;
    // The callbacks post work with zero-delay timers. That work runs only when the event loop gets
    // control during the job, between rows.
    recording.onDraw = [&](const Drawn& d) {
      if (d.kind != Drawn::Text || d.x != 30)
        return;
      ++rowsDrawn;
      if (rowsDrawn == 3 || rowsDrawn == 4)
        QTimer::singleShot(0, console, [this, rowsDrawn] { show(2, QStringLiteral("late%1").arg(rowsDrawn)); });
      if (rowsDrawn == 10)
        QTimer::singleShot(0, console, [this] { console->MainCMM_Action(QStringLiteral("Clear Messages")); });
      if (rowsDrawn == 50)
        QTimer::singleShot(0, console, [this] { show(1, QStringLiteral("late50")); });
      // Takes a snapshot of the list when the last of the 120 rows is drawn. The clear after row
      // 10 removed the original rows and the earlier late ones, so only "late50" remains.
      if (rowsDrawn == count) {
        for (int r = 0; r < list->ListCount(); ++r)
          listAtEnd << list->Cell(r, 1);
      }
    };
    print();

    // The print holds the 120 rows present when printing began, newest first, and none of the late
    // ones.
    QCOMPARE(recording.rowTextStrings(), expected);
    QCOMPARE(listAtEnd, QStringList{QStringLiteral("late50")});
    QStringList printed;
    for (int page = 1; page <= pdfPages(pdf); ++page)
      for (const QString& line : pdfLines(pdf, page))
        if (!line.startsWith(QLatin1String("Vetrano session")))
          printed << line;
    QCOMPARE(printed, expected);
  }

  void aMessageArrivesWhilePrinting() {
    const quint16 port = TestSupport::freePort();
    // Points listening at a free port and then switches it on; a server socket must exist before
    // printing starts.
    App()->thePreferences->SetProperty(kPrefDebugMode, QStringLiteral("a"));
    App()->thePreferences->SetProperty(kPrefActiveListenPort, QString::number(port));
    console->toogleListenButton_MouseDown();
    QVERIFY(App()->thePHPDebugManager->myServerSocket);

    const int count = 1000;
    for (int i = 0; i < count; ++i)
      show(2, QStringLiteral("row%1").arg(i));

    QTcpSocket peer;
    int arrivedAtRow = -1;
    int rowsDrawn = 0;
    recording.onDraw = [&](const Drawn& d) {
      if (d.kind != Drawn::Text || d.x != 30)
        return;
      ++rowsDrawn;
      if (rowsDrawn == 1) {
        peer.connectToHost(QHostAddress::LocalHost, port);
        // Sent once, when the first row is drawn. The check below looks for the data with two
        // leading blanks, as the list holds it.
        peer.write("<debug><type>message</type><data>sent while printing</data></debug>");
      }
      // Notes the row count at the first draw where the message stands in row 0 of the list.
      if (arrivedAtRow < 0 && list->Cell(0, 1) == QLatin1String("  sent while printing"))
        arrivedAtRow = rowsDrawn;
    };
    print();
    // The second toggle switches listening off again.
    console->toogleListenButton_MouseDown();

    // A value above 1 shows the message came in while the job went on, not at once; a value below
    // count shows it came before the job ended.
    QVERIFY2(arrivedAtRow > 1 && arrivedAtRow < count, qPrintable(QString::number(arrivedAtRow)));
    QCOMPARE(recording.rowTexts().size(), count);
    QVERIFY(!recording.rowTextStrings().contains(QStringLiteral("  sent while printing")));
  }
};

VETRANO_TEST_MAIN(PrintingTest)
#include "tst_printing.moc"
