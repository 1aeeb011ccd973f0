#include "framework/TextLines.h"

#include <algorithm>

namespace {

// The offset just past the line break at i, or -1 when there is none at i.
inline qsizetype pastBreak(QStringView text, qsizetype i) {
  const char16_t c = text[i].unicode();
  if (c > u'\r')
    return -1;
  if (c == u'\n')
    return i + 1;
  if (c == u'\r')
    return i + 1 < text.size() && text[i + 1] == u'\n' ? i + 2 : i + 1;
  return -1;
}

// The start of the line after the one that holds i, or -1 when the text ends first.
inline qsizetype nextLineStart(QStringView text, qsizetype i) {
  for (; i < text.size(); ++i) {
    const qsizetype past = pastBreak(text, i);
    if (past >= 0)
      return past;
  }
  return -1;
}

}  // namespace

TextLines::TextLines(QStringView text) {
  const bool marked = text.size() > kMarkDistance;
  qsizetype lastMark = 0;
  for (qsizetype i = nextLineStart(text, 0); i >= 0; i = nextLineStart(text, i)) {
    ++myCount;
    if (marked && i - lastMark > kMarkDistance) {
      myMarks.emplace_back(myCount - 1, i);
      lastMark = i;
    }
  }
  myMarks.shrink_to_fit();
}

qsizetype TextLines::lineStart(QStringView text, qsizetype n) const {
  qsizetype line = 0;
  qsizetype i = 0;
  // The last mark at or before line n.
  auto mark = std::upper_bound(myMarks.begin(), myMarks.end(), n,
                               [](qsizetype wanted, const std::pair<qsizetype, qsizetype>& m) {
                                 return wanted < m.first;
                               });
  if (mark != myMarks.begin()) {
    --mark;
    line = mark->first;
    i = mark->second;
  }
  for (; line < n; ++line) {
    const qsizetype next = nextLineStart(text, i);
    if (next < 0)
      break;
    i = next;
  }
  return i;
}

QStringView TextLines::Line(QStringView text, qsizetype n, qsizetype maxChars) const {
  if (n < 0 || n >= myCount || maxChars <= 0)
    return {};
  const qsizetype start = lineStart(text, n);
  const qsizetype limit = std::min(text.size(), start + maxChars);
  qsizetype end = start;
  while (end < limit && pastBreak(text, end) < 0)
    ++end;
  if (end == limit && end < text.size() && end > start && text[end - 1].isHighSurrogate())
    --end;
  return text.mid(start, end - start);
}
