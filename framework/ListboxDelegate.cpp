/*
 * Paints one Listbox cell at a time and keeps all work to the part inside the viewport: the fill,
 * the first column's picture and the text lines in the visible band. Text comes from the model's
 * CellParts, whose line index hands back a bounded prefix of each line; each piece drawn is
 * counted and reported through LaidOut. sizeHint derives a row's height from the model's line
 * count alone, without laying out text.
 */
#include "framework/ListboxDelegate.h"

#include "framework/Listbox.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Characters allowed beyond one per visible pixel, for marks that take no width of their own.
constexpr qsizetype kSlack = 8;
constexpr int kIconMargin = 3;

}  // namespace

ListboxDelegate::ListboxDelegate(Listbox* list) : QStyledItemDelegate(list), myList(list) {}

void ListboxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // A row can be far taller than the viewport, so the fill covers only the part that shows, not
  // option.rect.
  const QRect visible = option.rect.intersected(myList->viewport()->rect());
  if (visible.isEmpty())
    return;
  const bool selected = option.state & QStyle::State_Selected;
  // Disabled wins over active, so an enabled list in an inactive window gets the Inactive colours.
  const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                     : (option.state & QStyle::State_Active) ? QPalette::Active
                                                                             : QPalette::Inactive;
  if (selected) {
    painter->fillRect(visible, option.palette.brush(group, QPalette::Highlight));
  } else {
    const QColor background = myList->CellBackgroundPaint ? myList->CellBackgroundPaint(index) : QColor();
    painter->fillRect(visible, background.isValid() ? QBrush(background) : option.palette.brush(group, QPalette::Base));
  }

  const int firstLineHeight = myList->BaseRowHeight();
  if (index.column() == 0) {
    // The picture is centred on the first line, not the whole row, so in a tall row it stays
    // beside the first line.
    const QPixmap picture = index.data(Qt::DecorationRole).value<QPixmap>();
    if (!picture.isNull()) {
      const QSize size = picture.deviceIndependentSize().toSize();
      painter->drawPixmap(QRect(QPoint(option.rect.left() + kIconMargin,
                                       option.rect.top() + (firstLineHeight - size.height()) / 2),
                                size),
                          picture);
    }
  }

  const ListboxModel::CellParts parts = myList->Model()->PartsOf(index);
  if (parts.text.isEmpty())
    return;
  const int left = option.rect.left() + kTextMargin;
  // Capped at kWrapWidth: in a cell 12000 pixels wide the text still stops 10000 pixels from its
  // left edge.
  const int width = std::min(option.rect.right() + 1 - left, kWrapWidth);
  if (width <= 0)
    return;
  const QRect textArea = QRect(left, visible.top(), width, visible.height()).intersected(visible);
  if (textArea.isEmpty())
    return;

  QColor colour;
  if (selected)
    colour = option.palette.color(group, QPalette::HighlightedText);
  else if (myList->CellTextPaint)
    colour = myList->CellTextPaint(index);
  if (!colour.isValid())
    colour = option.palette.color(group, QPalette::Text);

  const QFontMetricsF metrics(option.font);
  const int ascent = QFontMetrics(option.font).ascent();
  const int step = myList->LineStep();
  const int textTop = option.rect.top() + kTopMargin;
  const qsizetype lineCount = parts.lines->Count();
  // With the text top at 2, a step of 16 and a text area from y = 100 to 199, first = (100 - 2) /
  // 16 = 6 and last = (199 - 2) / 16 = 12, clamped to the last line. An area starting above the
  // text top gives first 0.
  const qsizetype first = std::max<qsizetype>(0, (qint64(textArea.top()) - textTop) / step);
  const qsizetype last = std::min<qsizetype>(lineCount - 1, (qint64(textArea.bottom()) - textTop) / step);
  if (first > last)
    return;

  painter->save();
  // IntersectClip keeps any clip the view already set; save and restore leave the painter as it
  // was for the next cell.
  painter->setClipRect(textArea, Qt::IntersectClip);
  painter->setFont(option.font);
  painter->setPen(colour);
  for (qsizetype line = first; line <= last; ++line) {
    qreal x = left;
    // Leading blanks are drawn as an offset on the first line only: 5 blanks of 4 pixels each move
    // x by 20.
    if (line == 0 && parts.blanks > 0)
      x += qreal(parts.blanks) * metrics.horizontalAdvance(QLatin1Char(' '));
    const qreal room = qreal(left) + width - x;
    if (room <= 0)
      continue;
    // Asks for at most one character per pixel of room plus kSlack: a room of 300.4 asks for at
    // most 301 + 8 = 309 characters.
    const QStringView piece = parts.lines->Line(parts.text, line, qsizetype(std::ceil(room)) + kSlack);
    if (piece.isEmpty())
      continue;
    myCharactersLaidOut += piece.size();
    if (LaidOut)
      LaidOut(index, line, piece);
    const qint64 baseline = textTop + qint64(line) * step + ascent;
    // fromRawData wraps the piece without copying it, so the model's text must stay alive until
    // drawText returns.
    painter->drawText(QPointF(x, qreal(baseline)), QString::fromRawData(piece.data(), piece.size()));
  }
  painter->restore();
}

QSize ListboxDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  Q_UNUSED(option);
  const qint64 lines = index.data(ListboxModel::LineCountRole).toLongLong();
  // A row of n lines is the base height plus n - 1 line steps: base 20, step 16 and 3 lines give
  // 52. Zero lines count as one, and the height is capped at half of the int maximum.
  return {myList->columnWidth(index.column()),
          int(std::min<qint64>(myList->BaseRowHeight() + (std::max<qint64>(lines, 1) - 1) * myList->LineStep(),
                               std::numeric_limits<int>::max() / 2))};
}
