#pragma once

#include <QAccessibleWidget>

class SourceTextView;

// A SourceTextView as assistive technology sees it: read-only, multi-line text. What it hands
// out at a time is a character, a word or a line, found through the view's line index, so that
// reading a file of any size costs what is read. The units of each kind follow each other without
// a gap, as ATK's "word start" and "line start" have it: a word runs to the start of the next
// (SourceTextViewWords), a line to the start of the next line. The unit after or before an offset
// is the one after or before the unit that holds it, so that a reader walking by either moves on
// by one unit each time. An offset inside a pair of surrogates means the whole character.
class SourceTextViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit SourceTextViewAccessible(SourceTextView* view);

  // For QAccessible::installFactory.
  static QAccessibleInterface* Factory(const QString& className, QObject* object);

  void* interface_cast(QAccessible::InterfaceType type) override;
  QAccessible::State state() const override;

  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int startOffset, int endOffset) const override;
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                           int* endOffset) const override;
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                          int* endOffset) const override;
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                       int* endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

 private:
  SourceTextView* view() const;
  // offset within the text, and at the start of the character it is in.
  int snapped(int offset) const;
  // The unit of the given kind that holds offset, as [start, end); empty at the end of the text.
  std::pair<int, int> unitAt(int offset, QAccessible::TextBoundaryType boundaryType) const;
  QString unitText(std::pair<int, int> unit, int* startOffset, int* endOffset) const;
};
