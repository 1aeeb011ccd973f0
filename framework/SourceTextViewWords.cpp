/*
 * Sorts characters into word, space or other kinds and bounds each search by the cell that holds a
 * position. cellOf cuts the line near multiples of kCellLength, and cellStart pushes each cut
 * forward to where a word begins. WordAt spreads out from the character under the position,
 * staying within its cell. StretchAt walks its cell from the start, keeping the start of the last
 * word at or before the position.
 */
#include "framework/SourceTextViewWords.h"

#include "framework/Text.h"

#include <QChar>

namespace SourceTextViewWords {

namespace {

enum class Kind { Space, Word, Other };

Kind kindOf(char32_t c) {
  if (c == U'_' || c == U'$' || QChar::isLetterOrNumber(c) || QChar::isMark(c))
    return Kind::Word;
  return QChar::isSpace(c) ? Kind::Space : Kind::Other;
}

// The character that begins at i: its code point and its length.
std::pair<char32_t, qsizetype> characterAt(QStringView line, qsizetype i) {
  if (Text::CharacterLength(line, i) == 2)
    return {QChar::surrogateToUcs4(line[i], line[i + 1]), 2};
  return {line[i].unicode(), 1};
}

// Where the character that ends at i begins.
qsizetype previous(QStringView line, qsizetype i) { return Text::InsidePair(line, i - 1) ? i - 2 : i - 1; }

Kind kindAt(QStringView line, qsizetype i) { return kindOf(characterAt(line, i).first); }

// Where the cell that begins near boundary, a multiple of kCellLength, begins.
qsizetype cellStart(QStringView line, qsizetype boundary) {
  if (boundary <= 0)
    return 0;
  if (boundary >= line.size())
    return line.size();
  // A boundary that falls on a low surrogate moves past it.
  const qsizetype cut = Text::InsidePair(line, boundary) ? boundary + 1 : boundary;
  const qsizetype limit = qMin(line.size(), boundary + kCellSlack);
  Kind before = kindAt(line, previous(line, cut));
  // A word begins at a character that is not a space and whose kind differs from the one before,
  // so both a word after a space and "->" after a letter begin one.
  for (qsizetype i = cut; i < limit;) {
    const auto [c, length] = characterAt(line, i);
    const Kind kind = kindOf(c);
    if (kind != Kind::Space && kind != before)
      return i;
    before = kind;
    i += length;
  }
  // With no word start within the slack, the cell is cut at the boundary itself, unless the slack
  // reaches the line's end, which then ends the cell.
  return limit == line.size() ? limit : cut;
}

// The cell that holds position, as [start, end); the line's end belongs to its last cell.
std::pair<qsizetype, qsizetype> cellOf(QStringView line, qsizetype position) {
  if (line.size() <= kCellLength)
    return {0, line.size()};
  // The end of the line maps to the last cell. If cellStart moved the cut past p, p belongs to the
  // cell before. For example, p 4100 with a cut moved to 4110 gives the cell [0, 4110).
  const qsizetype p = qBound<qsizetype>(0, position, line.size() - 1);
  qsizetype cell = p / kCellLength;
  qsizetype start = cellStart(line, cell * kCellLength);
  if (p < start)
    start = cellStart(line, --cell * kCellLength);
  return {start, cellStart(line, (cell + 1) * kCellLength)};
}

}  // namespace

std::pair<qsizetype, qsizetype> WordAt(QStringView line, qsizetype position) {
  position = qBound<qsizetype>(0, position, line.size());
  if (line.isEmpty())
    return {0, 0};
  // At the end of the line the last character is used; inside a pair, the high surrogate is used.
  qsizetype at = position == line.size() ? previous(line, position) : position;
  if (Text::InsidePair(line, at))
    --at;
  const Kind kind = kindAt(line, at);
  if (kind == Kind::Space)
    return {position, position};
  const auto [cellFrom, cellTo] = cellOf(line, at);
  qsizetype from = at;
  // The scan stops at the cell's start even when the run goes on past it.
  while (from > cellFrom && kindAt(line, previous(line, from)) == kind)
    from = previous(line, from);
  qsizetype to = at;
  while (to < cellTo) {
    const auto [c, length] = characterAt(line, to);
    if (kindOf(c) != kind)
      break;
    to += length;
  }
  return {from, to};
}

std::pair<qsizetype, qsizetype> StretchAt(QStringView line, qsizetype position) {
  position = qBound<qsizetype>(0, position, line.size());
  const auto [cellFrom, cellTo] = cellOf(line, position);
  qsizetype start = cellFrom;
  bool wordSeen = false;
  Kind before = Kind::Space;
  for (qsizetype i = cellFrom; i < cellTo;) {
    const auto [c, length] = characterAt(line, i);
    const Kind kind = kindOf(c);
    // The first word's start is not recorded, so the first stretch keeps the spaces before it. For
    // "  ab cd", position 3 gives [0, 5) and position 6 gives [5, 7).
    if (kind != Kind::Space && kind != before) {
      if (wordSeen) {
        if (i > position)
          return {start, i};
        start = i;
      }
      wordSeen = true;
    }
    before = kind;
    i += length;
  }
  return {start, cellTo};
}

}  // namespace SourceTextViewWords
