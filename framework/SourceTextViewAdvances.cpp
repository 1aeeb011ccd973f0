#include "framework/SourceTextViewAdvances.h"

#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr int kPageBits = 8;
constexpr float kNeverMet = -1.0f;

bool startsPair(QStringView text, qsizetype i) {
  return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
}

}  // namespace

SourceTextViewAdvances::SourceTextViewAdvances(const QFont& font, QPaintDevice* device, qreal tabStopDistance)
    : myFont(font, device), myDevice(device), myMetrics(font, device), myPages((kLastCodePoint >> kPageBits) + 1) {
  const qreal zero = myMetrics.horizontalAdvance(u'0');
  myEstimate = 2 * zero;
  myAscii = zero;
  for (char16_t c = u' '; c < 0x7F && myAscii > 0; ++c)
    if (myMetrics.horizontalAdvance(QChar(c)) != zero)
      myAscii = 0;

  QTextLayout layout(QStringLiteral("\tx"), myFont, myDevice);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setTabStopDistance(tabStopDistance);
  layout.setTextOption(option);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  const qreal stop = line.isValid() ? line.cursorToX(1) : 0;
  if (stop > 0 && tabStopDistance > 0) {
    myTabStop = stop;
    myTabScale = stop / tabStopDistance;
  } else {
    myTabStop = qMax<qreal>(1, tabStopDistance);
  }
}

qreal SourceTextViewAdvances::TabAdvance(qreal x) const { return myTabStop - std::fmod(x, myTabStop); }

qreal SourceTextViewAdvances::layoutWidth(const QString& text) const {
  QTextLayout layout(text, myFont, myDevice);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  return line.isValid() ? line.cursorToX(int(text.size())) : 0;
}

qreal SourceTextViewAdvances::measure(char32_t c) const {
  // A line separator ends a layout's line; the view lays it out as a space.
  if (c == QChar::LineSeparator)
    return myMetrics.horizontalAdvance(u' ');
  // Layout gives controls and format characters advances of its own (a soft hyphen none).
  switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
      return layoutWidth(QString::fromUcs4(&c, 1));
    default:
      break;
  }
  if (QChar::requiresSurrogates(c))
    return myMetrics.horizontalAdvance(QString::fromUcs4(&c, 1));
  return myMetrics.horizontalAdvance(QChar(char16_t(c)));
}

qreal SourceTextViewAdvances::Of(char32_t c) const {
  if (myAscii > 0 && c >= U' ' && c < 0x7F)
    return myAscii;
  c = std::min(c, kLastCodePoint);
  std::unique_ptr<float[]>& page = myPages[c >> kPageBits];
  if (!page) {
    page.reset(new float[1 << kPageBits]);
    std::fill_n(page.get(), 1 << kPageBits, kNeverMet);
  }
  float& advance = page[c & ((1 << kPageBits) - 1)];
  if (advance >= 0)
    return advance;
  if (myMeasuringLeft > 0) {
    --myMeasuringLeft;
    ++myMeasured;
    advance = float(measure(c));
    return advance;
  }
  if (advance == kNeverMet)
    advance = float(-2 - myEstimate);
  return -2 - advance;
}

qreal SourceTextViewAdvances::After(QStringView text, qreal x) const {
  const char16_t plainCount = myAscii > 0 ? 0x5F : 0;
  const qsizetype size = text.size();
  qsizetype i = 0;
  while (i < size) {
    const qsizetype run = i;
    while (i < size && char16_t(text[i].unicode() - u' ') < plainCount)
      ++i;
    x += qreal(i - run) * myAscii;
    if (i == size)
      break;
    if (text[i] == u'\t') {
      x += TabAdvance(x);
      ++i;
    } else if (startsPair(text, i)) {
      x += Of(QChar::surrogateToUcs4(text[i], text[i + 1]));
      i += 2;
    } else {
      x += Of(text[i].unicode());
      ++i;
    }
  }
  return x;
}

qsizetype SourceTextViewAdvances::Fitting(QStringView text, qreal x, qreal limit, qreal* reached) const {
  qsizetype i = 0;
  while (i < text.size()) {
    const bool pair = startsPair(text, i);
    const qreal advance = text[i] == u'\t' ? TabAdvance(x)
                          : pair           ? Of(QChar::surrogateToUcs4(text[i], text[i + 1]))
                                           : Of(text[i].unicode());
    if (x + advance > limit)
      break;
    x += advance;
    i += pair ? 2 : 1;
  }
  *reached = x;
  return i;
}
