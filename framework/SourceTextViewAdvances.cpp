/*
 * Looks up and sums how far characters move the pen, with a shortcut for printable ASCII in a font
 * that gives all of it one advance. The constructor finds that shared advance and where layout
 * puts the first tab stop. Of looks a character up in lazily made pages of code points, measuring
 * it only while the allowance lasts and otherwise storing an estimate. AdvanceAt adds tabs and
 * surrogate pairs to Of, and After and Fitting walk a text through it.
 */
#include "framework/SourceTextViewAdvances.h"

#include "framework/Text.h"

#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr int kPageBits = 8;
constexpr float kNeverMet = -1.0f;

}  // namespace

SourceTextViewAdvances::SourceTextViewAdvances(const QFont& font, QPaintDevice* device, qreal tabStopDistance)
    : myFont(font, device), myDevice(device), myMetrics(font, device), myPages((kLastCodePoint >> kPageBits) + 1) {
  // Any printable ASCII character whose advance differs from the digit zero's sets myAscii to 0,
  // which ends the loop. With a count of 0, Plain matches no character.
  const qreal zero = myMetrics.horizontalAdvance(u'0');
  myEstimate = 2 * zero;
  myAscii = zero;
  for (char16_t c = u' '; c < 0x7F && myAscii > 0; ++c)
    if (myMetrics.horizontalAdvance(QChar(c)) != zero)
      myAscii = 0;
  // 0x5F covers space through 0x7E; below space, c - ' ' wraps to a large value and fails Plain's
  // test.
  myPlainCount = myAscii > 0 ? 0x5F : 0;

  // Where layout places the x after a leading tab is the first tab stop. For example, a stop at 80
  // for a distance of 40 gives a myTabScale of 2.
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
    // Layout gave no usable stop, so the given distance is used, kept at least 1 so that fmod in
    // TabAdvance has a positive divisor.
    myTabStop = qMax<qreal>(1, tabStopDistance);
  }
}

// With a stop of 32 and x at 40, this gives 32 - 8 = 24; at x 64 it gives a whole stop, 32.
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
  // Code points beyond Unicode's range share the last page, which keeps the index inside myPages.
  c = std::min(c, kLastCodePoint);
  std::unique_ptr<float[]>& page = myPages[c >> kPageBits];
  if (!page) {
    page.reset(new float[1 << kPageBits]);
    std::fill_n(page.get(), 1 << kPageBits, kNeverMet);
  }
  // A value of 0 or more is measured; -1 was never met; anything else is an estimate e stored as
  // -2 - e. For example, an estimate of 16 is stored as -18 and returned as -2 - (-18) = 16.
  float& advance = page[c & ((1 << kPageBits) - 1)];
  if (advance >= 0)
    return advance;
  if (myMeasuringLeft > 0) {
    --myMeasuringLeft;
    ++myMeasured;
    advance = float(measure(c));
    return advance;
  }
  // The estimate stays negative, so a later allowance still measures this character.
  if (advance == kNeverMet)
    advance = float(-2 - myEstimate);
  return -2 - advance;
}

qreal SourceTextViewAdvances::AdvanceAt(QStringView text, qsizetype i, qreal x, qsizetype* length) const {
  *length = Text::CharacterLength(text, i);
  // A tab goes to TabAdvance before Of, because its advance depends on x.
  if (text[i] == u'\t')
    return TabAdvance(x);
  return *length == 2 ? Of(QChar::surrogateToUcs4(text[i], text[i + 1])) : Of(text[i].unicode());
}

qreal SourceTextViewAdvances::After(QStringView text, qreal x) const {
  const qsizetype size = text.size();
  qsizetype i = 0;
  while (i < size) {
    const qsizetype run = i;
    // A run of plain characters is added with one multiplication rather than one lookup each.
    while (i < size && Plain(text[i].unicode()))
      ++i;
    x += qreal(i - run) * myAscii;
    if (i == size)
      break;
    qsizetype length = 1;
    x += AdvanceAt(text, i, x, &length);
    i += length;
  }
  return x;
}

qsizetype SourceTextViewAdvances::Fitting(QStringView text, qreal x, qreal limit, qreal* reached) const {
  qsizetype i = 0;
  while (i < text.size()) {
    qsizetype length = 1;
    const qreal advance = AdvanceAt(text, i, x, &length);
    // The character that would cross limit is left out; since length is 1 or 2, a pair of
    // surrogates is never split.
    if (x + advance > limit)
      break;
    x += advance;
    i += length;
  }
  *reached = x;
  return i;
}
