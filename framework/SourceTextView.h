#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QString>
#include <QStringView>
#include <QTextLine>
#include <functional>
#include <memory>
#include <vector>

class QTextLayout;
class SourceTextViewAdvances;

// A read-only view of a text of any size: the text is held once (shared with whoever gave it),
// with the start of every line in a compact index, and only the lines in view are laid out and
// painted. "\r\n", "\r" and "\n" each end a line. Lines are never wrapped; a line of up to
// kWholeLineLength characters is laid out whole, a longer one only around the part in view, so
// that what one paint lays out is bounded by the size of the view, not by the text. Where the
// part of a longer line begins, and how wide the widest line is, comes from the advances of its
// characters (SourceTextViewAdvances), summed once when the text is set.
// Selecting with the mouse, Copy and Select All as in a read-only text field; the keys scroll.
class SourceTextView : public QAbstractScrollArea {
  Q_OBJECT
  // The edit commands ask this of the field they act on.
  Q_PROPERTY(bool readOnly READ IsReadOnly)

 public:
  static constexpr qsizetype kWholeLineLength = 1024;
  // Characters laid out on either side of what is in view in a longer line.
  static constexpr qsizetype kSideColumns = 64;
  // Beyond this many characters a text is shown cut.
  static constexpr qsizetype kLongestText = 0x7FFFFFFE;

  explicit SourceTextView(QWidget* parent = nullptr);
  ~SourceTextView() override;

  // Shows text from its first line, scrolled to the left, with nothing selected.
  void SetText(const QString& text);
  const QString& Text() const { return myText; }
  bool IsReadOnly() const { return true; }

  qsizetype LineCount() const { return qsizetype(myLineStarts.size()); }
  qsizetype LineStart(qsizetype line) const { return myLineStarts[size_t(line)]; }
  // The line's text without its line break.
  QStringView Line(qsizetype line) const;
  // The line that holds the character at offset (or the line break just before it).
  qsizetype LineAt(qsizetype offset) const;
  qsizetype FirstVisibleLine() const;
  void ScrollToLine(qsizetype line);

  bool HasSelectedText() const { return myAnchor != myPosition; }
  qsizetype SelectionStart() const { return qMin(myAnchor, myPosition); }
  qsizetype SelectionEnd() const { return qMax(myAnchor, myPosition); }
  void Select(qsizetype anchor, qsizetype position);
  // The selection as the clipboard gets it: every line break as "\n".
  QString SelectedText() const;
  // The text position under a point of the viewport.
  qsizetype OffsetAt(const QPoint& viewportPoint) const;
  // Where the character at offset is in the viewport; empty when it is out of view.
  QRect CharacterRect(qsizetype offset) const;
  // Scrolls as little as it takes to bring the character at offset into view.
  void ScrollToOffset(qsizetype offset);

  // What the view keeps: the text, the line index and the marks of long lines.
  qsizetype BytesHeld() const;
  // Characters given to text layout since the view was made: the work of painting.
  qint64 CharactersLaidOut() const { return myCharactersLaidOut; }
  // Characters whose advance was measured since the font was set: the work of indexing a text.
  qint64 CharactersMeasured() const;
  // Told each text given to layout, for tests.
  std::function<void(QStringView text)> LaidOut;

 public Q_SLOTS:
  void copy();
  void selectAll();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void timerEvent(QTimerEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  struct Piece {
    qsizetype start = 0;   // offset in the text
    qsizetype length = 0;
    qreal x = 0;           // in content coordinates
  };
  // Where a character of a long line begins: offset in the line, x from the line's start.
  struct Mark {
    qsizetype offset = 0;
    qreal x = 0;
  };
  // A line over kWholeLineLength characters, with a mark about every kMarkSpacing characters.
  struct LongLine {
    qsizetype line = 0;
    std::vector<Mark> marks;
  };
  static constexpr qsizetype kMarkSpacing = 1024;

  void indexLines();
  void updateMetrics();
  void updateScrollBars();
  int visibleLineCount() const;
  const LongLine* longLine(qsizetype line) const;
  // The line's last mark at or before wanted, by offset or by x; its start when there is none.
  template <class Key>
  Mark markBefore(qsizetype line, Key wanted, Key Mark::*key) const;
  qreal xOf(qsizetype line, qsizetype offsetInLine) const;
  Mark characterAtX(qsizetype line, qreal x) const;
  Piece pieceOf(qsizetype line) const;
  void layOut(QTextLayout& layout, const Piece& piece) const;
  qreal pieceLeft(const Piece& piece) const;
  qsizetype offsetAt(const QPoint& viewportPoint, QTextLine::CursorPosition where) const;
  void dragTo(const QPoint& viewportPoint);
  void shareSelection() const;

  QString myText;
  qsizetype myShownLength = 0;
  std::vector<quint32> myLineStarts;
  std::vector<LongLine> myLongLines;  // in line order
  std::unique_ptr<SourceTextViewAdvances> myAdvances;
  qreal myWidestLine = 0;  // in pixels; grows when a line laid out turns out wider

  qreal myCharWidth = 1;
  int myLineHeight = 1;
  qsizetype myAnchor = 0;
  qsizetype myPosition = 0;
  bool mySelecting = false;
  // While a drag holds the pointer beyond an edge, the text keeps coming to meet it.
  QBasicTimer myDragScroll;
  QPoint myDragPoint;
  mutable qint64 myCharactersLaidOut = 0;
};
