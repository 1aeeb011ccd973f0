#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QStringView>
#include <memory>
#include <vector>

class QPaintDevice;

// How far the characters of a line move the pen when text layout sets the line on one line in a
// font, with a tab stop every few digit widths, known without laying the line out: each
// character's advance is measured once, on its own, and then looked up. That is exact wherever a
// character's advance does not depend on its neighbours (Latin, CJK, symbols, emoji, tabs);
// scripts whose shaping joins characters may come out a little off.
//
// Measuring a character the font has never drawn costs up to some 15 µs, so a text is allowed
// to have a bounded number of characters measured (AllowMeasuring); any further one counts as two
// digits wide, wider than nearly any character, so that its line still scrolls to its end.
class SourceTextViewAdvances {
 public:
  static constexpr qsizetype kMeasuredPerText = 1024;

  SourceTextViewAdvances(const QFont& font, QPaintDevice* device, qreal tabStopDistance);

  // The advance of every printable ASCII character, or 0 where the font gives them different ones.
  qreal Ascii() const { return myAscii; }
  // A character whose advance is Ascii(): printable ASCII, when the font gives it one advance.
  bool Plain(char16_t c) const { return char16_t(c - u' ') < myPlainCount; }
  // The distance between tab stops as text layout places them, and what layout multiplies a tab
  // position it is given by (the device's resolution over the screen's).
  qreal TabStop() const { return myTabStop; }
  qreal TabScale() const { return myTabScale; }
  // The advance of a tab that begins x from the start of its line.
  qreal TabAdvance(qreal x) const;
  // The advance of any other character.
  qreal Of(char32_t c) const;
  // The advance of the character that begins at i of text, x from the start of its line (a tab's
  // depends on where it stands); *length is set to its length, 1 or 2.
  qreal AdvanceAt(QStringView text, qsizetype i, qreal x, qsizetype* length) const;
  // How many characters not measured yet Of may measure from now on; the rest are estimated,
  // and keep their estimate until a later allowance measures them.
  void AllowMeasuring(qsizetype count) { myMeasuringLeft = count; }
  // Characters measured so far.
  qint64 Measured() const { return myMeasured; }

  // Where text that begins x from the start of its line ends.
  qreal After(QStringView text, qreal x) const;
  // How many characters at the start of text, which begins at x, end at or before limit, never
  // half of a pair of surrogates; *reached tells where they end.
  qsizetype Fitting(QStringView text, qreal x, qreal limit, qreal* reached) const;

 private:
  qreal measure(char32_t c) const;
  qreal layoutWidth(const QString& text) const;

  QFont myFont;
  QPaintDevice* myDevice;
  QFontMetricsF myMetrics;
  qreal myAscii = 0;
  char16_t myPlainCount = 0;
  qreal myTabStop = 1;
  qreal myTabScale = 1;
  qreal myEstimate = 1;
  mutable qsizetype myMeasuringLeft = 0;
  mutable qint64 myMeasured = 0;
  // Advances by code point in pages of 256, each made when a character of it is first met: at
  // most a few MB however many different characters a text holds. An estimate is kept as
  // -2 - estimate, a character never met as -1.
  mutable std::vector<std::unique_ptr<float[]>> myPages;
};
