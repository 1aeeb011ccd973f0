#pragma once

#include <QLabel>

// The framework's static text control: a label of plain text. Assistive technology reads its
// text as the label shows it, whatever the text holds (see ShownText::ForAssistiveTechnology):
// a label may show what a peer or a file sent.
class StaticText : public QLabel {
  Q_OBJECT

 public:
  explicit StaticText(const QString& text = QString(), QWidget* parent = nullptr);
};
