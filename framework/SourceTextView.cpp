/*
 * Shows a text read-only, scrolled by lines vertically and by pixels horizontally, with mouse
 * selection, Copy and Select All. indexLines runs on each new text and font. It records where
 * every line starts and how wide each line is from the font's advances. For lines longer than
 * kWholeLineLength it keeps marks pairing an offset with its x, so a column maps to an offset
 * without measuring the whole line. Painting and every hit test lay out only a piece of a line
 * through QTextLayout, bounded around what is in view, so a very long line costs about a screen's
 * width each time.
 */
#include "framework/SourceTextView.h"

#include "framework/SourceTextViewAccessible.h"
#include "framework/SourceTextViewAdvances.h"
#include "framework/SourceTextViewWords.h"
#include "framework/Text.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kMargin = 4;
constexpr qsizetype kTabColumns = 8;
// A piece of a long line begins at a multiple of this many characters, so that it moves seldom
// while the line scrolls.
constexpr qsizetype kPieceStep = 64;
// A layout line wide enough for any piece: pieces are never wrapped.
constexpr qreal kUnboundedWidth = 1.0e6;

bool isCopy(const QKeyEvent* key) { return key->matches(QKeySequence::Copy); }
bool isSelectAll(const QKeyEvent* key) { return key->matches(QKeySequence::SelectAll); }

}  // namespace

SourceTextView::SourceTextView(QWidget* parent) : QAbstractScrollArea(parent) {
  // Installed once per process, when the first view is built.
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(&SourceTextViewAccessible::Factory);
    return true;
  }();
  Q_UNUSED(factoryInstalled);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  // Makes myAdvances, which indexLines needs, before any text is set.
  updateMetrics();
}

SourceTextView::~SourceTextView() = default;

void SourceTextView::SetText(const QString& text) {
  myText = text;
  // The old selection's offsets mean nothing in the new text.
  myAnchor = myPosition = 0;
  indexLines();
  updateScrollBars();
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  viewport()->update();
}

void SourceTextView::indexLines() {
  // Swapped with empty vectors to free the old index's memory, which clear would keep.
  std::vector<quint32>().swap(myLineStarts);
  std::vector<LongLine>().swap(myLongLines);
  // Only the first kLongestText characters are indexed, shown or selectable; the rest stays in
  // myText.
  myShownLength = qMin(myText.size(), kLongestText);
  const char16_t* text = reinterpret_cast<const char16_t*>(myText.constData());
  const qsizetype size = myShownLength;

  // Counted first, so that the index is allocated once at its exact size: no growth spare and no
  // copy while it grows, whatever the text holds. (A loop without branches: the compiler runs it
  // over many characters at a time.)
  qsizetype breaks = 0;
  qsizetype pairs = 0;
  // The loop stops one short so it can read text[i + 1], so the last character is counted after
  // it. For "a\r\nb\n" it counts 3 breaks and 1 pair, giving 3 line starts: 0, 3 and 5, the last
  // for the empty line after the final break.
  for (qsizetype i = 0; i + 1 < size; ++i) {
    breaks += qsizetype(text[i] == u'\n') + qsizetype(text[i] == u'\r');
    pairs += qsizetype((text[i] == u'\r') & (text[i + 1] == u'\n'));
  }
  if (size > 0)
    breaks += text[size - 1] == u'\n' || text[size - 1] == u'\r';
  myLineStarts.reserve(size_t(1 + breaks - pairs));
  myLineStarts.push_back(0);

  // Each line's width: printable ASCII, when the font gives it one advance, is only counted;
  // every other character adds its own advance, a tab up to the next stop.
  SourceTextViewAdvances& advances = *myAdvances;
  advances.AllowMeasuring(SourceTextViewAdvances::kMeasuredPerText);
  const qreal ascii = advances.Ascii();
  const QStringView shown = QStringView(myText).first(size);
  qsizetype lineStart = 0;
  qsizetype others = 0;  // characters of the line that are not plain
  qreal othersWidth = 0;
  qreal widest = 0;
  std::vector<Mark> marks;
  qsizetype nextMark = kMarkSpacing;
  // A line's x at index i is the plain characters counted times the ASCII advance, plus the
  // others' summed width. With ascii 7 and a tab measured 42 wide in "ab\tc", c stands at 2 * 7 +
  // 42 = 56.
  const auto xAt = [&](qsizetype i) { return qreal(i - lineStart - others) * ascii + othersWidth; };
  // Marks are only taken in a line of kMarkSpacing characters or more.
  const auto endLine = [&](qsizetype end) {
    widest = qMax(widest, xAt(end));
    // The current line is LineCount() - 1, since its start was already pushed; shorter lines drop
    // their marks.
    if (end - lineStart > kWholeLineLength)
      myLongLines.push_back({LineCount() - 1, std::move(marks)});
    marks.clear();
  };

  qsizetype i = 0;
  for (;;) {
    const qsizetype runEnd = qMin(size, nextMark);
    while (i < runEnd && advances.Plain(text[i]))
      ++i;
    // A mark falls where the scan first stands at or past nextMark, so marks come every
    // kMarkSpacing characters or a little more.
    if (i >= nextMark) {
      marks.push_back({i - lineStart, xAt(i)});
      nextMark = i + kMarkSpacing;
      continue;
    }
    if (i == size)
      break;
    char16_t c = text[i];
    if (c == u'\n' || c == u'\r') {
      // An empty line has no width or marks to record.
      if (i > lineStart)
        endLine(i);
      // Empty lines that follow go by in a loop of their own.
      do {
        // CR LF is stepped over as one break, and a lone CR or LF as one.
        i += c == u'\r' && i + 1 < size && text[i + 1] == u'\n' ? 2 : 1;
        myLineStarts.push_back(quint32(i));
      } while (i < size && ((c = text[i]) == u'\n' || c == u'\r'));
      lineStart = i;
      others = 0;
      othersWidth = 0;
      nextMark = i + kMarkSpacing;
    } else {
      qsizetype length = 1;
      othersWidth += advances.AdvanceAt(shown, i, xAt(i), &length);
      others += length;
      i += length;
    }
  }
  // The last line has no break after it; for an empty text it records width 0.
  endLine(size);
  myWidestLine = widest;
  // While the text shows, every character keeps the advance it was counted with.
  advances.AllowMeasuring(0);
}

QStringView SourceTextView::Line(qsizetype line) const {
  const qsizetype start = LineStart(line);
  qsizetype end = myShownLength;
  if (line + 1 < LineCount()) {
    const qsizetype next = LineStart(line + 1);
    end = next - 1;
    if (myText[end] == u'\n' && end > start && myText[end - 1] == u'\r')
      --end;
  }
  return QStringView(myText).mid(start, end - start);
}

qsizetype SourceTextView::LineAt(qsizetype offset) const {
  const auto after = std::upper_bound(myLineStarts.begin(), myLineStarts.end(), quint64(qMax<qsizetype>(0, offset)),
                                      [](quint64 wanted, quint32 start) { return wanted < start; });
  return qsizetype(after - myLineStarts.begin()) - 1;
}

// The vertical scroll bar counts lines, so its value is the top line.
qsizetype SourceTextView::FirstVisibleLine() const { return verticalScrollBar()->value(); }

void SourceTextView::ScrollToLine(qsizetype line) {
  verticalScrollBar()->setValue(int(qBound<qsizetype>(0, line, qsizetype(verticalScrollBar()->maximum()))));
}

void SourceTextView::Select(qsizetype anchor, qsizetype position) {
  myAnchor = qBound<qsizetype>(0, anchor, myShownLength);
  myPosition = qBound<qsizetype>(0, position, myShownLength);
  viewport()->update();
}

QString SourceTextView::SelectedText() const {
  QString selected = myText.mid(SelectionStart(), SelectionEnd() - SelectionStart());
  // Breaks reach the clipboard all as LF.
  selected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  selected.replace(u'\r', u'\n');
  return selected;
}

qsizetype SourceTextView::BytesHeld() const {
  // Capacities, not sizes: the memory actually held.
  qsizetype marks = qsizetype(myLongLines.capacity() * sizeof(LongLine));
  for (const LongLine& longLine : myLongLines)
    marks += qsizetype(longLine.marks.capacity() * sizeof(Mark));
  return myText.capacity() * qsizetype(sizeof(QChar)) + qsizetype(myLineStarts.capacity() * sizeof(quint32)) + marks;
}

qint64 SourceTextView::CharactersMeasured() const { return myAdvances->Measured(); }

void SourceTextView::copy() {
  if (HasSelectedText())
    QApplication::clipboard()->setText(SelectedText());
}

void SourceTextView::selectAll() { Select(0, myShownLength); }

void SourceTextView::shareSelection() const {
  QClipboard* clipboard = QApplication::clipboard();
  // Only where the clipboard has a selection mode, as on X11; elsewhere nothing happens.
  if (HasSelectedText() && clipboard->supportsSelection())
    clipboard->setText(SelectedText(), QClipboard::Selection);
}

// Metrics and scrolling

void SourceTextView::updateMetrics() {
  const QFontMetricsF metrics(font(), viewport());
  // At least 1, since pieceOf divides the viewport width by it.
  myCharWidth = qMax<qreal>(1, metrics.horizontalAdvance(u'0'));
  myLineHeight = qMax(1, int(std::ceil(metrics.lineSpacing())));
  // Tab stops come every kTabColumns widths of a digit.
  myAdvances = std::make_unique<SourceTextViewAdvances>(font(), viewport(), kTabColumns * myCharWidth);
  // The widths of the lines are the font's.
  indexLines();
  updateScrollBars();
}

int SourceTextView::visibleLineCount() const {
  return qMax(1, (viewport()->height() - kMargin) / myLineHeight);
}

void SourceTextView::updateScrollBars() {
  const int visible = visibleLineCount();
  // The range is in lines: it lets the last line reach the bottom, and is 0 when all lines fit.
  verticalScrollBar()->setRange(0, int(qMax<qsizetype>(0, LineCount() - visible)));
  verticalScrollBar()->setPageStep(visible);
  verticalScrollBar()->setSingleStep(1);

  // Room after the widest line for a selected line break.
  const qreal contentWidth = 2 * kMargin + myWidestLine + myCharWidth;
  // Caps the width before it becomes an int, so a very wide line cannot overflow the range.
  const qreal widest = qreal(std::numeric_limits<int>::max() / 2);
  const int width = viewport()->width();
  horizontalScrollBar()->setRange(0, qMax(0, int(std::min(contentWidth, widest)) - width));
  horizontalScrollBar()->setPageStep(qMax(1, width));
  horizontalScrollBar()->setSingleStep(qMax(1, int(std::lround(4 * myCharWidth))));
}

// Painting reads the scroll bars' values itself, so scrolling only repaints.
void SourceTextView::scrollContentsBy(int, int) { viewport()->update(); }

void SourceTextView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateScrollBars();
}

void SourceTextView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange)
    updateMetrics();
  viewport()->update();
}

// Layout and painting

const SourceTextView::LongLine* SourceTextView::longLine(qsizetype line) const {
  // myLongLines is in line order, as indexing appends it; the result is null for a line with no
  // marks.
  const auto found = std::lower_bound(myLongLines.begin(), myLongLines.end(), line,
                                      [](const LongLine& longLine, qsizetype wanted) { return longLine.line < wanted; });
  return found != myLongLines.end() && found->line == line ? &*found : nullptr;
}

// The last mark whose offset or x, as key picks, is at or below wanted; a default Mark when none
// is.
template <class Key>
SourceTextView::Mark SourceTextView::markBefore(qsizetype line, Key wanted, Key Mark::*key) const {
  const LongLine* marked = longLine(line);
  if (!marked)
    return {};
  const auto after = std::upper_bound(marked->marks.begin(), marked->marks.end(), wanted,
                                      [key](Key value, const Mark& mark) { return value < mark.*key; });
  return after == marked->marks.begin() ? Mark() : *std::prev(after);
}

qreal SourceTextView::xOf(qsizetype line, qsizetype offsetInLine) const {
  const Mark from = markBefore(line, offsetInLine, &Mark::offset);
  // Measures only from the mark before the offset, so a long line is measured from its nearest
  // mark rather than its start.
  return myAdvances->After(Line(line).mid(from.offset, offsetInLine - from.offset), from.x);
}

SourceTextView::Mark SourceTextView::characterAtX(qsizetype line, qreal x) const {
  const Mark from = markBefore(line, x, &Mark::x);
  qreal reached = 0;
  const qsizetype fitting = myAdvances->Fitting(Line(line).mid(from.offset), from.x, x, &reached);
  return {from.offset + fitting, reached};
}

SourceTextView::Piece SourceTextView::pieceOf(qsizetype line) const {
  const qsizetype start = LineStart(line);
  const qsizetype length = Line(line).size();
  // A short line is laid out whole, from x 0.
  if (length <= kWholeLineLength)
    return {start, length, 0};
  // The characters in view and some on either side; the piece's start only moves in steps, and
  // it stands where the advances before it put it, so that its tabs and wide characters keep their
  // places whatever part of the line is laid out.
  const QStringView text = Line(line);
  const qreal left = horizontalScrollBar()->value();
  const Mark first = characterAtX(line, left);
  // Rounded down to a kPieceStep multiple: a first.offset - kSideColumns of 1000 becomes 960.
  qsizetype from = qMax<qsizetype>(0, first.offset - kSideColumns) / kPieceStep * kPieceStep;
  // The piece never starts or ends inside a surrogate pair.
  if (Text::InsidePair(text, from))
    --from;
  const Mark last = characterAtX(line, left + viewport()->width());
  // Characters without width could fill any number of columns: what is laid out stays bounded.
  const qsizetype most = qsizetype(viewport()->width() / myCharWidth) + 1 + 3 * kSideColumns;
  qsizetype to = std::min({length, last.offset + 1 + kSideColumns, from + most});
  if (Text::InsidePair(text, to))
    ++to;
  // The piece's x is measured from the line's start, and it places the piece's first character.
  return {start + from, to - from, xOf(line, from)};
}

void SourceTextView::layOut(QTextLayout& layout, const Piece& piece) const {
  QString text = myText.mid(piece.start, piece.length);
  // A line separator would end the layout's line and hide what follows it.
  if (text.contains(QChar::LineSeparator))
    text.replace(QChar::LineSeparator, u' ');
  layout.setText(text);
  // LaidOut, when set, sees each text that is laid out.
  if (LaidOut)
    LaidOut(layout.text());
  layout.setFont(font());
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setTabStopDistance(kTabColumns * myCharWidth);
  if (piece.x > 0 && text.contains(u'\t')) {
    // Layout counts tab stops from the start of what it lays out; a piece of a long line starts
    // between stops, so it is told where the line's own stops fall.
    const qreal stop = myAdvances->TabStop();
    const qreal end = myAdvances->After(text, piece.x) - piece.x;
    // Stops are given relative to the piece. With a stop 56 wide and piece.x 100, the first falls
    // at 12, then at 68, and so on until one stop past the piece's end.
    QList<QTextOption::Tab> tabs;
    for (qreal at = (std::floor(piece.x / stop) + 1) * stop - piece.x; at <= end + stop; at += stop)
      tabs.append(QTextOption::Tab(at / myAdvances->TabScale(), QTextOption::LeftTab));
    option.setTabs(tabs);
  }
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  if (line.isValid()) {
    // Wide enough that a piece always stays on one line.
    line.setLineWidth(kUnboundedWidth);
    line.setPosition(QPointF(0, 0));
  }
  layout.endLayout();
  // Counts the characters laid out, for painting and hit tests alike.
  myCharactersLaidOut += piece.length;
}

qreal SourceTextView::pieceLeft(const Piece& piece) const {
  // The piece's left edge in the viewport: its x in the line less the horizontal scroll.
  return kMargin + piece.x - horizontalScrollBar()->value();
}

void SourceTextView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const QPalette::ColorGroup group = !isEnabled()       ? QPalette::Disabled
                                     : isActiveWindow() ? QPalette::Active
                                                        : QPalette::Inactive;
  painter.setPen(palette().color(group, QPalette::Text));
  QTextCharFormat selected;
  selected.setBackground(palette().brush(group, QPalette::Highlight));
  selected.setForeground(palette().brush(group, QPalette::HighlightedText));

  const qsizetype first = FirstVisibleLine();
  // One more line for the row cut off at the bottom.
  const qsizetype end = qMin(LineCount(), first + visibleLineCount() + 1);
  const qsizetype selectionStart = SelectionStart();
  const qsizetype selectionEnd = SelectionEnd();
  bool wider = false;
  for (qsizetype line = first; line < end; ++line) {
    const Piece piece = pieceOf(line);
    QTextLayout layout(QString(), font(), viewport());
    layOut(layout, piece);
    QList<QTextLayout::FormatRange> selections;
    // The selection is clipped to the piece, in offsets from the piece's start.
    const qsizetype from = qMax(selectionStart, piece.start);
    const qsizetype to = qMin(selectionEnd, piece.start + piece.length);
    if (to > from)
      selections.append({int(from - piece.start), int(to - from), selected});
    const QPointF at(pieceLeft(piece), kMargin + qreal(line - first) * myLineHeight);
    layout.draw(&painter, at, selections);

    const qsizetype lineEnd = LineStart(line) + Line(line).size();
    // Only a piece that reaches its line's end can show the end's true x.
    if (piece.start + piece.length != lineEnd || layout.lineCount() == 0)
      continue;
    // Where joined characters came out wider than their advances summed, the line's end must
    // still be reachable.
    const qreal end = layout.lineAt(0).cursorToX(int(piece.length));
    if (piece.x + end > myWidestLine) {
      myWidestLine = piece.x + end;
      wider = true;
    }
    // A selected line break shows as a selected blank after the line's end.
    if (line + 1 < LineCount() && selectionStart <= lineEnd && selectionEnd > lineEnd)
      painter.fillRect(QRectF(at.x() + end, at.y(), myCharWidth, myLineHeight), selected.background());
  }
  // Scroll bars are updated once, after every visible line.
  if (wider)
    updateScrollBars();
}

qsizetype SourceTextView::OffsetAt(const QPoint& viewportPoint) const {
  return offsetAt(viewportPoint, QTextLine::CursorBetweenCharacters);
}

qsizetype SourceTextView::offsetAt(const QPoint& viewportPoint, QTextLine::CursorPosition where) const {
  // The line under y, clamped so points above or below the text map to its first or last line.
  const qsizetype line = qBound<qsizetype>(
      0, FirstVisibleLine() + qsizetype(std::floor(qreal(viewportPoint.y() - kMargin) / myLineHeight)),
      LineCount() - 1);
  const Piece piece = pieceOf(line);
  QTextLayout layout(QString(), font(), viewport());
  layOut(layout, piece);
  if (layout.lineCount() == 0)
    return piece.start;
  // OffsetAt takes the nearest boundary between characters; a double click takes the character
  // under the point.
  const int at = layout.lineAt(0).xToCursor(viewportPoint.x() - pieceLeft(piece), where);
  return piece.start + qBound(0, at, int(piece.length));
}

QRect SourceTextView::CharacterRect(qsizetype offset) const {
  if (offset < 0 || offset >= myShownLength)
    return {};
  // The second half of a pair is moved back to its first, so the rectangle covers the whole
  // character.
  if (Text::InsidePair(myText, offset))
    --offset;
  const qsizetype line = LineAt(offset);
  const qsizetype row = line - FirstVisibleLine();
  // Rows above the view or below its bottom give an empty rectangle.
  if (row < 0 || kMargin + row * myLineHeight >= viewport()->height())
    return {};
  const Piece piece = pieceOf(line);
  const qsizetype lineEnd = LineStart(line) + Line(line).size();
  const bool lineBreak = offset >= lineEnd;
  // An offset outside the laid-out piece gives none either; a line break needs a piece that
  // reaches the line's end.
  if (offset < piece.start || (lineBreak ? piece.start + piece.length < lineEnd : offset >= piece.start + piece.length))
    return {};
  QTextLayout layout(QString(), font(), viewport());
  layOut(layout, piece);
  if (layout.lineCount() == 0)
    return {};
  const QTextLine laidOut = layout.lineAt(0);
  const int at = int(qMin(offset, lineEnd) - piece.start);
  const qreal from = laidOut.cursorToX(at);
  // A line break is shown one digit's width wide, as painting draws it when selected.
  const qreal to = lineBreak ? from + myCharWidth : laidOut.cursorToX(at + int(Text::CharacterLength(myText, offset)));
  // Ordered, since right-to-left text can put from to the right of to.
  const qreal left = pieceLeft(piece) + qMin(from, to);
  const qreal right = pieceLeft(piece) + qMax(from, to);
  if (right < 0 || left > viewport()->width())
    return {};
  return QRectF(QPointF(left, kMargin + row * myLineHeight), QPointF(right, kMargin + (row + 1) * myLineHeight))
      .toAlignedRect();
}

void SourceTextView::ScrollToOffset(qsizetype offset) {
  offset = qBound<qsizetype>(0, offset, myShownLength);
  const qsizetype line = LineAt(offset);
  const qsizetype first = FirstVisibleLine();
  // The vertical position changes only when the line is out of view.
  if (line < first || line >= first + visibleLineCount())
    ScrollToLine(line);
  const qsizetype inLine = qMin(offset - LineStart(line), Line(line).size());
  qreal x = 0;
  // A long line's x comes from its marks, since the piece in view may not hold the offset; a short
  // line's x comes from its layout.
  if (Line(line).size() > kWholeLineLength) {
    x = xOf(line, inLine);
  } else {
    QTextLayout layout(QString(), font(), viewport());
    layOut(layout, pieceOf(line));
    x = layout.lineCount() > 0 ? layout.lineAt(0).cursorToX(int(inLine)) : 0;
  }
  QScrollBar* horizontal = horizontalScrollBar();
  // The room is one character less, so the character at the offset is wholly shown.
  const qreal room = viewport()->width() - 2 * kMargin - myCharWidth;
  if (x < horizontal->value())
    horizontal->setValue(int(std::floor(x)));
  else if (x > horizontal->value() + room)
    horizontal->setValue(int(std::ceil(x - room)));
}

// Keys and mouse

bool SourceTextView::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Copy and Select All are this view's own, before any menu's shortcut of the same keys.
    if (isCopy(key) || isSelectAll(key)) {
      // Accepting the override sends the key to keyPressEvent rather than to a shortcut.
      event->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

void SourceTextView::keyPressEvent(QKeyEvent* event) {
  if (isCopy(event)) {
    copy();
    return;
  }
  if (isSelectAll(event)) {
    selectAll();
    return;
  }
  QScrollBar* vertical = verticalScrollBar();
  QScrollBar* horizontal = horizontalScrollBar();
  // The keys scroll only; the view has no cursor to move.
  switch (event->key()) {
    case Qt::Key_Up:
      vertical->triggerAction(QAbstractSlider::SliderSingleStepSub);
      break;
    case Qt::Key_Down:
      vertical->triggerAction(QAbstractSlider::SliderSingleStepAdd);
      break;
    case Qt::Key_PageUp:
      vertical->triggerAction(QAbstractSlider::SliderPageStepSub);
      break;
    case Qt::Key_PageDown:
      vertical->triggerAction(QAbstractSlider::SliderPageStepAdd);
      break;
    case Qt::Key_Left:
      horizontal->triggerAction(QAbstractSlider::SliderSingleStepSub);
      break;
    case Qt::Key_Right:
      horizontal->triggerAction(QAbstractSlider::SliderSingleStepAdd);
      break;
    case Qt::Key_Home:
      vertical->triggerAction(QAbstractSlider::SliderToMinimum);
      horizontal->triggerAction(QAbstractSlider::SliderToMinimum);
      break;
    // End goes to the last lines but keeps the horizontal position.
    case Qt::Key_End:
      vertical->triggerAction(QAbstractSlider::SliderToMaximum);
      break;
    default:
      QAbstractScrollArea::keyPressEvent(event);
      return;
  }
  event->accept();
}

void SourceTextView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  myPosition = OffsetAt(event->position().toPoint());
  // Shift keeps the anchor, which extends the selection.
  if (!(event->modifiers() & Qt::ShiftModifier))
    myAnchor = myPosition;
  mySelecting = true;
  viewport()->update();
}

void SourceTextView::mouseMoveEvent(QMouseEvent* event) {
  if (mySelecting && (event->buttons() & Qt::LeftButton))
    dragTo(event->position().toPoint());
}

void SourceTextView::dragTo(const QPoint& viewportPoint) {
  // Beyond an edge, the text comes to meet the pointer.
  if (viewportPoint.y() < 0)
    verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  else if (viewportPoint.y() >= viewport()->height())
    verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  if (viewportPoint.x() < 0)
    horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  else if (viewportPoint.x() >= viewport()->width())
    horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  myPosition = OffsetAt(viewportPoint);
  viewport()->update();
  myDragPoint = viewportPoint;
  // Every 50 ms while the pointer stays outside, the timer drags again, so scrolling goes on
  // without any movement.
  if (viewport()->rect().contains(viewportPoint))
    myDragScroll.stop();
  else if (!myDragScroll.isActive())
    myDragScroll.start(50, this);
}

void SourceTextView::timerEvent(QTimerEvent* event) {
  if (event->timerId() != myDragScroll.timerId()) {
    QAbstractScrollArea::timerEvent(event);
    return;
  }
  // A timer still running after the drag has ended stops itself.
  if (mySelecting)
    dragTo(myDragPoint);
  else
    myDragScroll.stop();
}

void SourceTextView::hideEvent(QHideEvent* event) {
  // A drag whose release this view will not see.
  mySelecting = false;
  myDragScroll.stop();
  QAbstractScrollArea::hideEvent(event);
}

void SourceTextView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && mySelecting) {
    mySelecting = false;
    myDragScroll.stop();
    // The finished selection goes to the selection clipboard, where there is one.
    shareSelection();
  }
}

void SourceTextView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton)
    return;
  // On the character, so the word under the pointer is taken rather than the one beside the
  // nearest boundary.
  const qsizetype at = offsetAt(event->position().toPoint(), QTextLine::CursorOnCharacter);
  const qsizetype line = LineAt(at);
  const qsizetype lineStart = LineStart(line);
  // WordAt gives offsets within the line; adding the line's start makes them offsets in the text.
  const auto [from, to] = SourceTextViewWords::WordAt(Line(line), at - lineStart);
  Select(lineStart + from, lineStart + to);
  shareSelection();
}
