#include "framework/Text.h"

#include <QStringDecoder>

#include <cmath>
#include <limits>

namespace Text {

double Val(const QString& text) {
  int i = 0;
  const int n = text.size();
  while (i < n && (text[i] == u' ' || text[i] == u'\t'))
    ++i;
  const int start = i;
  if (i < n && (text[i] == u'+' || text[i] == u'-'))
    ++i;
  bool digits = false;
  // Only ASCII digits count; isDigit alone would also take the digits of other scripts.
  while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
    ++i;
    digits = true;
  }
  if (i < n && text[i] == u'.') {
    ++i;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
      ++i;
      digits = true;
    }
  }
  if (!digits)
    return 0;
  // An exponent is taken only when a digit follows its optional sign, so "2e" and "2e+" both read
  // as 2.
  if (i < n && (text[i] == u'e' || text[i] == u'E')) {
    int j = i + 1;
    if (j < n && (text[j] == u'+' || text[j] == u'-'))
      ++j;
    if (j < n && text[j].isDigit() && text[j].unicode() < 128) {
      while (j < n && text[j].isDigit() && text[j].unicode() < 128)
        ++j;
      i = j;
    }
  }
  bool ok = false;
  const double value = text.mid(start, i - start).toDouble(&ok);
  return ok ? value : 0;
}

namespace {

template <class Integer>
Integer clampedInteger(double value) {
  if (std::isnan(value))
    return 0;
  // The limit is compared as a double: for qint64 the maximum rounds up to 2^63, so >= catches
  // every value that would not fit.
  if (value >= double(std::numeric_limits<Integer>::max()))
    return std::numeric_limits<Integer>::max();
  if (value <= double(std::numeric_limits<Integer>::min()))
    return std::numeric_limits<Integer>::min();
  return Integer(value);
}

}  // namespace

int IntegerOf(double value) { return clampedInteger<int>(value); }

qint64 Integer64Of(double value) { return clampedInteger<qint64>(value); }

QString DecodeBytes(const QByteArray& bytes, bool* wasUtf8) {
  // The decoder keeps no state across calls, so hasError speaks for these bytes alone.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  const bool valid = !utf8.hasError();
  if (wasUtf8)
    *wasUtf8 = valid;
  return valid ? text : QString::fromLatin1(bytes);
}

QByteArray DecodeBase64(const QByteArray& text) { return QByteArray::fromBase64(text); }

bool InsidePair(QStringView text, qsizetype i) {
  // i must lie strictly inside the text; at 0 or at the size there is no pair to split.
  return i > 0 && i < text.size() && text[i].isLowSurrogate() && text[i - 1].isHighSurrogate();
}

}  // namespace Text
