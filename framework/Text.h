#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

// The framework's small string functions.
namespace Text {

// The leading decimal number of a text (after leading blanks), 0 when there is none.
double Val(const QString& text);

// A number as an Integer: the fraction dropped, values beyond the range held at its ends, and
// NaN as 0 (a plain conversion of those is undefined).
int IntegerOf(double value);
// The same for the framework's 64-bit integers.
qint64 Integer64Of(double value);

// Bytes as text: UTF-8 when they are valid UTF-8, otherwise Latin-1, so that no byte is lost to
// a replacement character. wasUtf8, when given, tells which.
QString DecodeBytes(const QByteArray& bytes, bool* wasUtf8 = nullptr);

// Standard Base64; characters outside the alphabet are skipped.
QByteArray DecodeBase64(const QByteArray& text);

// True when position i of text falls between the two halves of a pair of surrogates, where a cut
// or an offset would split a character.
bool InsidePair(QStringView text, qsizetype i);
// The length in UTF-16 units, 1 or 2, of the character that begins at i (a lone surrogate is one).
inline qsizetype CharacterLength(QStringView text, qsizetype i) { return InsidePair(text, i + 1) ? 2 : 1; }

}  // namespace Text
