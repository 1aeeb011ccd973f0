#pragma once

#include <QStringView>
#include <utility>

// Where the words of a line of source text begin and end: the one rule by which a double click
// selects a word and assistive technology reads the text word by word. A word is a run of letters,
// digits, marks, "_" and "$" (a PHP variable is one word); a run of other characters that are not
// spaces ("->", "();") counts as one word too. Positions are offsets into the line; a pair of
// surrogates is one character.
//
// A line is looked at in cells of about kCellLength characters, each cell read as if it were a
// line of its own, so that finding a word never looks at more than a cell of a line of any
// length. A cell ends where the first word begins within kCellSlack characters after a multiple
// of kCellLength, so that no word of a sensible length is cut; a line of up to kCellLength
// characters is one cell.
namespace SourceTextViewWords {

constexpr qsizetype kCellLength = 4096;
constexpr qsizetype kCellSlack = 256;

// The word under the character at position (the line's last word when position is its end), as
// [start, end); empty at position when that character is a space.
std::pair<qsizetype, qsizetype> WordAt(QStringView line, qsizetype position);

// The stretch read as one word that holds position, as [start, end): from the start of a word to
// the start of the next, so that the stretches of a line follow each other without a gap. The
// first of a line (or cell) also holds the spaces before its word, and the last reaches the end.
// A line of spaces is one stretch; an empty line an empty one.
std::pair<qsizetype, qsizetype> StretchAt(QStringView line, qsizetype position);

}  // namespace SourceTextViewWords
