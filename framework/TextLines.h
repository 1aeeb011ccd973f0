#pragma once

#include <QStringView>
#include <utility>
#include <vector>

// The lines of a text: how many there are, and where each begins, found in time that does not
// depend on the text's length. "\n", "\r" and "\r\n" each end a line, so "a\n" has two lines,
// the second empty. Measured once, when a text is stored; the text itself is not kept here.
class TextLines {
 public:
  // One line: what every text without a line break has.
  TextLines() = default;
  explicit TextLines(QStringView text);

  qsizetype Count() const { return myCount; }

  // Line n (0 <= n < Count()) without its line break, cut to at most maxChars characters; a
  // cut never splits a surrogate pair. The work is bounded by kMarkDistance + maxChars.
  QStringView Line(QStringView text, qsizetype n, qsizetype maxChars) const;

  // A text this long or shorter is scanned from its start; a longer one keeps marks.
  static constexpr qsizetype kMarkDistance = 4096;

 private:
  qsizetype lineStart(QStringView text, qsizetype n) const;

  qsizetype myCount = 1;
  // (line, offset of its first character), in order. The start of any line lies at most
  // kMarkDistance characters after the last mark before it.
  std::vector<std::pair<qsizetype, qsizetype>> myMarks;
};
