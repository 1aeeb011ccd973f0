#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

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

}  // namespace Text
