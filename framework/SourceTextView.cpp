#include "framework/SourceTextView.h"

#include "framework/SourceTextViewAccessible.h"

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
// A layout line wide enough for any piece: pieces are never wrapped.
constexpr qreal kUnboundedWidth = 1.0e6;

bool isCopy(const QKeyEvent* key) { return key->matches(QKeySequence::Copy); }
bool isSelectAll(const QKeyEvent* key) { return key->matches(QKeySequence::SelectAll); }

bool inWord(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.isMark(); }

}  // namespace

SourceTextView::SourceTextView(QWidget* parent) : QAbstractScrollArea(parent) {
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(&SourceTextViewAccessible::Factory);
    return true;
  }();
  Q_UNUSED(factoryInstalled);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  indexLines();
  updateMetrics();
}

SourceTextView::~SourceTextView() = default;

void SourceTextView::SetText(const QString& text) {
  myText = text;
  myAnchor = myPosition = 0;
  indexLines();
  updateScrollBars();
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  viewport()->update();
}

void SourceTextView::indexLines() {
  std::vector<quint32>().swap(myLineStarts);
  myShownLength = qMin(myText.size(), kLongestText);
  const char16_t* text = reinterpret_cast<const char16_t*>(myText.constData());
  const qsizetype size = myShownLength;

  // Counted first, so that the index is allocated once at its exact size: no growth spare and no
  // copy while it grows, whatever the text holds. (A loop without branches: the compiler runs it
  // over many characters at a time.)
  qsizetype breaks = 0;
  qsizetype pairs = 0;
  for (qsizetype i = 0; i + 1 < size; ++i) {
    breaks += qsizetype(text[i] == u'\n') + qsizetype(text[i] == u'\r');
    pairs += qsizetype((text[i] == u'\r') & (text[i + 1] == u'\n'));
  }
  if (size > 0)
    breaks += text[size - 1] == u'\n' || text[size - 1] == u'\r';
  myLineStarts.reserve(size_t(1 + breaks - pairs));
  myLineStarts.push_back(0);

  qsizetype lineStart = 0;
  qsizetype tabExtra = 0;  // columns that the line's tabs add to its length
  qsizetype longest = 0;
  qsizetype i = 0;
  for (;;) {
    while (i < size && text[i] > u'\r')
      ++i;
    if (i == size)
      break;
    const char16_t c = text[i];
    if (c == u'\t') {
      const qsizetype column = i - lineStart + tabExtra;
      tabExtra += (column / kTabColumns + 1) * kTabColumns - column - 1;
      ++i;
    } else if (c == u'\n' || c == u'\r') {
      longest = qMax(longest, i - lineStart + tabExtra);
      i += c == u'\r' && i + 1 < size && text[i + 1] == u'\n' ? 2 : 1;
      myLineStarts.push_back(quint32(i));
      lineStart = i;
      tabExtra = 0;
    } else {
      ++i;
    }
  }
  myLongestLineColumns = qMax(longest, size - lineStart + tabExtra);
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
  selected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  selected.replace(u'\r', u'\n');
  return selected;
}

qsizetype SourceTextView::BytesHeld() const {
  return myText.capacity() * qsizetype(sizeof(QChar)) + qsizetype(myLineStarts.capacity() * sizeof(quint32));
}

void SourceTextView::copy() {
  if (HasSelectedText())
    QApplication::clipboard()->setText(SelectedText());
}

void SourceTextView::selectAll() { Select(0, myShownLength); }

void SourceTextView::shareSelection() const {
  QClipboard* clipboard = QApplication::clipboard();
  if (HasSelectedText() && clipboard->supportsSelection())
    clipboard->setText(SelectedText(), QClipboard::Selection);
}

// Metrics and scrolling

void SourceTextView::updateMetrics() {
  const QFontMetricsF metrics(font(), viewport());
  myCharWidth = qMax<qreal>(1, metrics.horizontalAdvance(u'0'));
  myLineHeight = qMax(1, int(std::ceil(metrics.lineSpacing())));
  updateScrollBars();
}

int SourceTextView::visibleLineCount() const {
  return qMax(1, (viewport()->height() - kMargin) / myLineHeight);
}

void SourceTextView::updateScrollBars() {
  const int visible = visibleLineCount();
  verticalScrollBar()->setRange(0, int(qMax<qsizetype>(0, LineCount() - visible)));
  verticalScrollBar()->setPageStep(visible);
  verticalScrollBar()->setSingleStep(1);

  // Measured as columns of the font's digit width: exact for the fixed-width fonts the view is
  // meant for, and known without laying out a single line.
  const qreal contentWidth = 2 * kMargin + qreal(myLongestLineColumns + 1) * myCharWidth;
  const qreal widest = qreal(std::numeric_limits<int>::max() / 2);
  const int width = viewport()->width();
  horizontalScrollBar()->setRange(0, qMax(0, int(std::min(contentWidth, widest)) - width));
  horizontalScrollBar()->setPageStep(qMax(1, width));
  horizontalScrollBar()->setSingleStep(qMax(1, int(std::lround(4 * myCharWidth))));
}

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

SourceTextView::Piece SourceTextView::pieceOf(qsizetype line) const {
  const QStringView text = Line(line);
  const qsizetype start = LineStart(line);
  const qsizetype length = text.size();
  if (length <= kWholeLineLength)
    return {start, length, 0};
  // Only the columns in view and a margin on either side; characters wider than a column move
  // the rest of the piece to the right, which the margin keeps from showing as a gap.
  const qsizetype columns = qsizetype(viewport()->width() / myCharWidth) + 1 + 2 * kSideColumns;
  qsizetype from = qBound<qsizetype>(0, qsizetype(horizontalScrollBar()->value() / myCharWidth) - kSideColumns, length);
  qsizetype to = qMin(length, from + columns);
  if (from > 0 && from < length && text[from].isLowSurrogate())
    --from;
  if (to > from && to < length && text[to - 1].isHighSurrogate())
    ++to;
  return {start + from, to - from, qreal(from) * myCharWidth};
}

void SourceTextView::layOut(QTextLayout& layout, const Piece& piece) const {
  layout.setText(myText.mid(piece.start, piece.length));
  if (LaidOut)
    LaidOut(layout.text());
  layout.setFont(font());
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setTabStopDistance(kTabColumns * myCharWidth);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  if (line.isValid()) {
    line.setLineWidth(kUnboundedWidth);
    line.setPosition(QPointF(0, 0));
  }
  layout.endLayout();
  myCharactersLaidOut += piece.length;
}

qreal SourceTextView::pieceLeft(const Piece& piece) const {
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
  const qsizetype end = qMin(LineCount(), first + visibleLineCount() + 1);
  const qsizetype selectionStart = SelectionStart();
  const qsizetype selectionEnd = SelectionEnd();
  for (qsizetype line = first; line < end; ++line) {
    const Piece piece = pieceOf(line);
    QTextLayout layout(QString(), font(), viewport());
    layOut(layout, piece);
    QList<QTextLayout::FormatRange> selections;
    const qsizetype from = qMax(selectionStart, piece.start);
    const qsizetype to = qMin(selectionEnd, piece.start + piece.length);
    if (to > from)
      selections.append({int(from - piece.start), int(to - from), selected});
    const QPointF at(pieceLeft(piece), kMargin + qreal(line - first) * myLineHeight);
    layout.draw(&painter, at, selections);

    // A selected line break shows as a selected blank after the line's end.
    const qsizetype lineEnd = LineStart(line) + Line(line).size();
    if (line + 1 < LineCount() && selectionStart <= lineEnd && selectionEnd > lineEnd &&
        piece.start + piece.length == lineEnd) {
      const qreal x = at.x() + (layout.lineCount() > 0 ? layout.lineAt(0).naturalTextWidth() : 0);
      painter.fillRect(QRectF(x, at.y(), myCharWidth, myLineHeight), selected.background());
    }
  }
}

qsizetype SourceTextView::OffsetAt(const QPoint& viewportPoint) const {
  const qsizetype line = qBound<qsizetype>(
      0, FirstVisibleLine() + qsizetype(std::floor(qreal(viewportPoint.y() - kMargin) / myLineHeight)),
      LineCount() - 1);
  const Piece piece = pieceOf(line);
  QTextLayout layout(QString(), font(), viewport());
  layOut(layout, piece);
  if (layout.lineCount() == 0)
    return piece.start;
  const int at = layout.lineAt(0).xToCursor(viewportPoint.x() - pieceLeft(piece));
  return piece.start + qBound(0, at, int(piece.length));
}

// Keys and mouse

bool SourceTextView::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Copy and Select All are this view's own, before any menu's shortcut of the same keys.
    if (isCopy(key) || isSelectAll(key)) {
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
    shareSelection();
  }
}

void SourceTextView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton)
    return;
  const qsizetype at = OffsetAt(event->position().toPoint());
  const qsizetype line = LineAt(at);
  const qsizetype lineStart = LineStart(line);
  const QStringView text = Line(line);
  qsizetype from = at - lineStart;
  qsizetype to = from;
  while (from > 0 && inWord(text[from - 1]))
    --from;
  while (to < text.size() && inWord(text[to]))
    ++to;
  Select(lineStart + from, lineStart + to);
  shareSelection();
}
