#pragma once

#include "framework/HTMLEngine.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

// What a web page's script asks the user (alert, confirm, prompt), shown over the window of
// the page only: the rest of the application stays usable while it waits. Every text of the
// page reaches it cut to a length whose layout costs little.
//
// Controls: the label "Message", for a prompt the field "Answer", and, when offered, the check
// box "PreventDialogs" with which the user stops the page from asking again.
class PageDialog : public QDialog {
  Q_OBJECT

 public:
  PageDialog(HTMLEngineDialog kind, const QString& origin, const QString& message, const QString& proposed,
             bool offerToPrevent, QWidget* parent);

  // A prompt's text as the user left it.
  QString Answer() const;
  // True when the user asked for no further dialogs from the page.
  bool PreventsMore() const;

 private:
  QLineEdit* myAnswer = nullptr;
  QCheckBox* myPrevent = nullptr;
};
