/*
 * Only Cut shortens text; the others call it or swap characters one for one.
 */
#include "ShownText.h"

namespace ShownText {

QString Cut(const QString& text, qsizetype maxChars) {
  if (text.size() <= maxChars)
    return text;
  qsizetype keep = maxChars;
  // A high surrogate at the cut would lose its other half, so one character less is kept: "a"
  // followed by a character beyond U+FFFF, cut at 2, gives "a…".
  if (keep > 0 && text.at(keep - 1).isHighSurrogate())
    --keep;
  return text.left(keep) + QChar(0x2026);
}

QString ForTitle(const QString& text) {
  QString title = Cut(text, kTitleLength);
  for (QChar& c : title) {
    if (c == u'\n' || c == u'\r')
      c = u' ';
    else if (c.isNull())
      c = QChar(0x2400);
  }
  return title;
}

QString ForLabel(const QString& text) {
  return Cut(text, kLabelLength);
}

QString ForAssistiveTechnology(QString text) {
  if (text.contains(QChar(0)))
    text.replace(QChar(0), QChar(0x2400));
  return text;
}

}  // namespace ShownText
