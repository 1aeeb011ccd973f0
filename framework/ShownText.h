#pragma once

#include <QString>

// Texts that a peer, a web page or a file controls, made fit to be shown in a widget. Laying
// out an unbroken line in a wrapping label costs time that grows with the square of its length,
// and X11 refuses a request over 16 MB (a window title) by dropping the connection, which ends
// the process. So what reaches such a widget is cut to a length whose layout costs little; the
// whole text stays wherever the application keeps it.
namespace ShownText {

// Enough for any real window title, status text or file name; laid out in well under a
// millisecond, whatever the characters.
constexpr qsizetype kTitleLength = 1024;
// Enough for a message box's explanation or a label that wraps over several lines.
constexpr qsizetype kLabelLength = 8192;

// The text, or its first maxChars characters followed by "…" when it is longer. A cut never
// splits a surrogate pair.
QString Cut(const QString& text, qsizetype maxChars);

// A window title: cut to kTitleLength, and on one line (a line break in a title shows as a box
// or cuts it short, depending on the desktop). U+0000, which would end the title there for the
// window system and for assistive technology, shows as U+2400.
QString ForTitle(const QString& text);

// A wrapping label or message box text: cut to kLabelLength.
QString ForLabel(const QString& text);

// Text handed to assistive technology: U+0000 shows as U+2400 (a visible "NUL"), since the
// accessibility bus carries C strings and would end the text there. One character for one, so
// offsets into the text stay those of the text shown.
QString ForAssistiveTechnology(QString text);

}  // namespace ShownText
