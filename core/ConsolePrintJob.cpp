#include "core/ConsolePrintJob.h"

#include "framework/Graphics.h"
#include "framework/Listbox.h"
#include "framework/Printing.h"

#include <QCoreApplication>

namespace {

// In the page graphics' units, points.
constexpr int kTop = 20;
constexpr int kBottomMargin = 50;
constexpr int kWrapMargin = 50;
constexpr int kIconLeft = 10;
constexpr int kTextLeft = 30;
constexpr int kRowGap = 5;
constexpr int kFooterBaselineFromBottom = 5;
constexpr int kFooterFromRight = 10;
constexpr int kFooterLineFromBottom = 20;

const Color kBlack = Color::FromRGB(0x000000);
const Color kKind1Text = Color::FromRGB(0x990033);
const QString kBoldPrefix = QStringLiteral("  ...");

void drawPageDecoration(Graphics& g, int page) {
  const QString footer = ConsolePrintJob::Footer(page);
  g.ForeColor = kBlack;
  g.DrawString(footer, g.Width() - g.StringWidth(footer) - kFooterFromRight, g.Height() - kFooterBaselineFromBottom);
  g.DrawLine(0, g.Height() - kFooterLineFromBottom, g.Width(), g.Height() - kFooterLineFromBottom);
}

}  // namespace

ConsolePrintJob::ConsolePrintJob(Listbox& list) {
  const int count = list.ListCount();
  myRows.reserve(size_t(qMax(0, count)));
  for (int row = 0; row < count; ++row)
    myRows.push_back({list.Cell(row, 1), list.CellTag(row, 1).IntegerValue(), list.RowPicture(row)});
}

QString ConsolePrintJob::Footer(int n) { return QStringLiteral("Vetrano session - page %1").arg(n); }

qsizetype ConsolePrintJob::RowLength(const Graphics& g) {
  // A line of 12-point text is at least 10 points high, and no glyph that shows is narrower
  // than 2 points.
  return qsizetype(g.Height() / 10 + 1) * qMax(1, g.Width() / 2);
}

bool ConsolePrintJob::Run() {
  const std::unique_ptr<Graphics> g = Printing::OpenPrinterDialog();
  if (!g)
    return false;
  Print(*g);
  return true;
}

void ConsolePrintJob::Print(Graphics& g) {
  const int wrapWidth = g.Width() - kWrapMargin;
  // A row taller than a page runs off its end. Only its start is laid out: wrapping an unbroken
  // line costs time that grows with the square of its length, and a row may hold megabytes.
  const qsizetype rowLength = RowLength(g);
  int page = 1;
  int y = kTop;  // the baseline of the next row
  drawPageDecoration(g, page);

  for (const Row& whole : myRows) {
    const Row row{whole.text.size() > rowLength ? whole.text.left(rowLength) : whole.text, whole.kind, whole.picture};
    // Tested before the row is drawn: a row that starts above the limit is drawn whole.
    if (g.Height() - kBottomMargin < y) {
      g.NextPage();
      y = kTop;
      drawPageDecoration(g, ++page);
    }
    // Measured with the boldness the previous row left.
    const int height = g.StringHeight(row.text, wrapWidth);
    if (row.picture)
      g.DrawPicture(row.picture, kIconLeft, y - row.picture->Height() / 2);
    if (!row.text.isEmpty()) {
      g.Bold = row.text.startsWith(kBoldPrefix);
      g.ForeColor = row.kind == 1 ? kKind1Text : kBlack;
      g.DrawString(row.text, kTextLeft, y, wrapWidth);
    }
    y += height + kRowGap;
    QCoreApplication::processEvents();
  }
}
