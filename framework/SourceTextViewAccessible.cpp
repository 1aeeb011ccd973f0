#include "framework/SourceTextViewAccessible.h"

#include "framework/SourceTextView.h"

namespace {

bool inWord(QChar c) { return c.isLetterOrNumber() || c == u'_' || c.isMark(); }

}  // namespace

SourceTextViewAccessible::SourceTextViewAccessible(SourceTextView* view)
    : QAccessibleWidget(view, QAccessible::EditableText) {}

QAccessibleInterface* SourceTextViewAccessible::Factory(const QString&, QObject* object) {
  if (auto* view = qobject_cast<SourceTextView*>(object))
    return new SourceTextViewAccessible(view);
  return nullptr;
}

SourceTextView* SourceTextViewAccessible::view() const { return static_cast<SourceTextView*>(widget()); }

void* SourceTextViewAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TextInterface)
    return static_cast<QAccessibleTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QAccessible::State SourceTextViewAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.readOnly = true;
  state.multiLine = true;
  state.selectableText = true;
  return state;
}

void SourceTextViewAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
  if (selectionIndex == 0 && view()->HasSelectedText()) {
    *startOffset = int(view()->SelectionStart());
    *endOffset = int(view()->SelectionEnd());
  }
}

int SourceTextViewAccessible::selectionCount() const { return view()->HasSelectedText() ? 1 : 0; }

void SourceTextViewAccessible::addSelection(int startOffset, int endOffset) {
  view()->Select(startOffset, endOffset);
}

void SourceTextViewAccessible::removeSelection(int selectionIndex) {
  if (selectionIndex == 0)
    view()->Select(view()->SelectionEnd(), view()->SelectionEnd());
}

void SourceTextViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex == 0)
    view()->Select(startOffset, endOffset);
}

int SourceTextViewAccessible::cursorPosition() const { return int(view()->SelectionEnd()); }

void SourceTextViewAccessible::setCursorPosition(int position) {
  view()->Select(position, position);
  view()->ScrollToLine(view()->LineAt(position));
}

int SourceTextViewAccessible::characterCount() const {
  return int(qMin(view()->Text().size(), SourceTextView::kLongestText));
}

QString SourceTextViewAccessible::text(int startOffset, int endOffset) const {
  const int from = qBound(0, startOffset, characterCount());
  const int to = qBound(from, endOffset, characterCount());
  return view()->Text().mid(from, to - from);
}

std::pair<int, int> SourceTextViewAccessible::unitAt(int offset, QAccessible::TextBoundaryType boundaryType) const {
  const int count = characterCount();
  offset = qBound(0, offset, count);
  const qsizetype line = view()->LineAt(offset);
  const int lineStart = int(view()->LineStart(line));
  const QStringView lineText = view()->Line(line);
  const int lineEnd = lineStart + int(lineText.size());
  switch (boundaryType) {
    case QAccessible::NoBoundary:
      return {0, count};
    case QAccessible::CharBoundary: {
      if (offset >= count)
        return {count, count};
      const QString& text = view()->Text();
      int end = offset + 1;
      if (text[offset].isHighSurrogate() && end < count && text[end].isLowSurrogate())
        ++end;
      return {offset, end};
    }
    case QAccessible::WordBoundary: {
      int from = qMin(offset, lineEnd) - lineStart;
      int to = from;
      while (from > 0 && inWord(lineText[from - 1]))
        --from;
      while (to < lineText.size() && inWord(lineText[to]))
        ++to;
      return {lineStart + from, lineStart + to};
    }
    default:  // lines, sentences and paragraphs are the lines of the source
      return {lineStart, lineEnd};
  }
}

QString SourceTextViewAccessible::unitText(std::pair<int, int> unit, int* startOffset, int* endOffset) const {
  *startOffset = unit.first;
  *endOffset = unit.second;
  return text(unit.first, unit.second);
}

QString SourceTextViewAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                               int* endOffset) const {
  return unitText(unitAt(offset, boundaryType), startOffset, endOffset);
}

QString SourceTextViewAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                                   int* startOffset, int* endOffset) const {
  const std::pair<int, int> at = unitAt(offset, boundaryType);
  if (at.first <= 0 || boundaryType == QAccessible::NoBoundary)
    return unitText({0, 0}, startOffset, endOffset);
  if (boundaryType == QAccessible::CharBoundary || boundaryType == QAccessible::WordBoundary) {
    int before = at.first - 1;
    if (boundaryType == QAccessible::CharBoundary && before > 0 && view()->Text()[before].isLowSurrogate())
      --before;
    return unitText(unitAt(before, boundaryType), startOffset, endOffset);
  }
  const qsizetype line = view()->LineAt(at.first);
  return unitText(unitAt(int(view()->LineStart(line - 1)), boundaryType), startOffset, endOffset);
}

QString SourceTextViewAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                                  int* startOffset, int* endOffset) const {
  const int count = characterCount();
  const std::pair<int, int> at = unitAt(offset, boundaryType);
  if (boundaryType == QAccessible::NoBoundary || at.second >= count)
    return unitText({count, count}, startOffset, endOffset);
  if (boundaryType == QAccessible::CharBoundary || boundaryType == QAccessible::WordBoundary)
    return unitText(unitAt(qMax(at.second, at.first + 1), boundaryType), startOffset, endOffset);
  const qsizetype line = view()->LineAt(at.first);
  if (line + 1 >= view()->LineCount())
    return unitText({count, count}, startOffset, endOffset);
  return unitText(unitAt(int(view()->LineStart(line + 1)), boundaryType), startOffset, endOffset);
}

int SourceTextViewAccessible::offsetAtPoint(const QPoint& point) const {
  return int(view()->OffsetAt(view()->viewport()->mapFromGlobal(point)));
}

void SourceTextViewAccessible::scrollToSubstring(int startIndex, int) {
  view()->ScrollToLine(view()->LineAt(startIndex));
}

QString SourceTextViewAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = offset;
  return {};
}
