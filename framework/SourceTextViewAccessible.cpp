/*
 * Presents a SourceTextView to assistive technology as a read-only, multi-line text field with
 * selectable text. Each offset a tool passes in is first clamped to the length the view reports,
 * which is cut at kLongestText, and then moved back by snapped so it never falls inside a pair.
 * unitAt finds the character, word or line around an offset using the view's line index.
 * textAtOffset, textBeforeOffset and textAfterOffset all step through unitAt, and text hands the
 * resulting range to ShownText. The selection and cursor calls act on the view's single selection,
 * and the cursor is its end.
 */
#include "framework/SourceTextViewAccessible.h"

#include "framework/ShownText.h"
#include "framework/SourceTextView.h"
#include "framework/SourceTextViewWords.h"
#include "framework/Text.h"

SourceTextViewAccessible::SourceTextViewAccessible(SourceTextView* view)
    : QAccessibleWidget(view, QAccessible::EditableText) {}

// Any object other than a SourceTextView gets null, so this interface is only ever made for the
// view.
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

// Only index 0 exists. Any other index, or an empty selection, reports the range 0..0.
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

// Collapsing to the selection's end keeps the cursor, which is reported as SelectionEnd, where it
// was.
void SourceTextViewAccessible::removeSelection(int selectionIndex) {
  if (selectionIndex == 0)
    view()->Select(view()->SelectionEnd(), view()->SelectionEnd());
}

void SourceTextViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex == 0)
    view()->Select(startOffset, endOffset);
}

// The end is reported whichever way the selection was dragged.
int SourceTextViewAccessible::cursorPosition() const { return int(view()->SelectionEnd()); }

// Snapping keeps the caret out of a pair, and scrolling brings it into view.
void SourceTextViewAccessible::setCursorPosition(int position) {
  position = snapped(position);
  view()->Select(position, position);
  view()->ScrollToOffset(position);
}

// The cap keeps the count within int, the type of every offset in this interface.
int SourceTextViewAccessible::characterCount() const {
  return int(qMin(view()->Text().size(), SourceTextView::kLongestText));
}

// The offset is clamped to 0..count, then moved to a pair's start when it falls inside one. For
// example, with a pair at 4..6, offset 5 becomes 4.
int SourceTextViewAccessible::snapped(int offset) const {
  offset = qBound(0, offset, characterCount());
  const QString& text = view()->Text();
  if (Text::InsidePair(QStringView(text).first(characterCount()), offset))
    --offset;
  return offset;
}

QString SourceTextViewAccessible::text(int startOffset, int endOffset) const {
  const int from = snapped(startOffset);
  const int end = qBound(from, endOffset, characterCount());
  // An end inside a pair takes the pair whole.
  const int to = snapped(end) < end ? end + 1 : end;
  return ShownText::ForAssistiveTechnology(view()->Text().mid(from, to - from));
}

// NoBoundary yields the whole text. An offset at or past the end yields the empty unit
// count..count.
std::pair<int, int> SourceTextViewAccessible::unitAt(int offset, QAccessible::TextBoundaryType boundaryType) const {
  const int count = characterCount();
  if (boundaryType == QAccessible::NoBoundary)
    return {0, count};
  offset = snapped(offset);
  if (offset >= count)
    return {count, count};
  const qsizetype line = view()->LineAt(offset);
  const int lineStart = int(view()->LineStart(line));
  const QStringView lineText = view()->Line(line);
  const int lineEnd = lineStart + int(lineText.size());
  // The following line's start, or count on the last line, so a line unit takes its line break
  // with it.
  const int nextLine = line + 1 < view()->LineCount() ? int(view()->LineStart(line + 1)) : count;
  switch (boundaryType) {
    case QAccessible::CharBoundary: {
      return {offset, offset + int(Text::CharacterLength(QStringView(view()->Text()).first(count), offset))};
    }
    case QAccessible::WordBoundary: {
      // An offset on the line break is clamped to the line's end. A word that ends at the line's
      // end runs on through the break. For example, in "ab cd\n" offset 4 gives 3..5, and since 5
      // is the line's end the unit becomes 3..6.
      const auto [from, to] = SourceTextViewWords::StretchAt(lineText, qMin(offset, lineEnd) - lineStart);
      return {lineStart + int(from), lineStart + int(to) == lineEnd ? nextLine : lineStart + int(to)};
    }
    default:  // lines, sentences and paragraphs are the lines of the source
      return {lineStart, nextLine};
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
  // The unit before is the one holding the character just ahead of this unit. At the text's start
  // the result is empty, 0..0.
  const std::pair<int, int> at = unitAt(offset, boundaryType);
  if (at.first <= 0 || boundaryType == QAccessible::NoBoundary)
    return unitText({0, 0}, startOffset, endOffset);
  return unitText(unitAt(at.first - 1, boundaryType), startOffset, endOffset);
}

QString SourceTextViewAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                                  int* startOffset, int* endOffset) const {
  const int count = characterCount();
  if (boundaryType == QAccessible::NoBoundary)
    return unitText({count, count}, startOffset, endOffset);
  // The unit after starts where this one ends. At the end unitAt gives count..count, which is
  // empty.
  return unitText(unitAt(unitAt(offset, boundaryType).second, boundaryType), startOffset, endOffset);
}

QRect SourceTextViewAccessible::characterRect(int offset) const {
  const QRect rect = view()->CharacterRect(snapped(offset));
  // A null rect from the view means the character is out of view. Otherwise it is mapped from the
  // viewport to global coordinates.
  if (rect.isNull())
    return {};
  return QRect(view()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

int SourceTextViewAccessible::offsetAtPoint(const QPoint& point) const {
  return int(view()->OffsetAt(view()->viewport()->mapFromGlobal(point)));
}

void SourceTextViewAccessible::scrollToSubstring(int startIndex, int) { view()->ScrollToOffset(snapped(startIndex)); }

// No attributes are reported, with an empty range at the offset.
QString SourceTextViewAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = offset;
  return {};
}
