/*
 * Builds the dialog a page's script asks for, blocking only the page's window. It shows a wrapped,
 * mouse-selectable message, a text field only for a prompt, an optional check box that stops
 * further dialogs, and buttons that depend on the kind. The caller runs it and then reads Answer
 * and PreventsMore, which give an empty string and false when the field or the box was never made.
 */
#include "framework/PageDialog.h"

#include "framework/ShownText.h"
#include "framework/StaticText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QVBoxLayout>

PageDialog::PageDialog(HTMLEngineDialog kind, const QString& origin, const QString& message,
                       const QString& proposed, bool offerToPrevent, QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr) {
  setObjectName(QStringLiteral("PageDialog"));
  setWindowModality(Qt::WindowModal);
  setWindowTitle(ShownText::ForTitle(origin));

  auto* layout = new QVBoxLayout(this);
  auto* text = new StaticText(ShownText::ForLabel(message), this);
  text->setObjectName(QStringLiteral("Message"));
  text->setWordWrap(true);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(text);

  if (kind == HTMLEngineDialog::Prompt) {
    // What the user sees in the field is what the page gets.
    myAnswer = new QLineEdit(ShownText::Cut(proposed, ShownText::kLabelLength), this);
    myAnswer->setObjectName(QStringLiteral("Answer"));
    layout->addWidget(myAnswer);
  }
  if (offerToPrevent) {
    myPrevent = new QCheckBox(QStringLiteral("Prevent this page from creating additional dialogs"), this);
    myPrevent->setObjectName(QStringLiteral("PreventDialogs"));
    layout->addWidget(myPrevent);
  }

  // An alert offers only OK; confirm and prompt add Cancel, which rejects the dialog.
  auto* buttons = new QDialogButtonBox(kind == HTMLEngineDialog::Alert
                                           ? QDialogButtonBox::Ok
                                           : QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                       this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

QString PageDialog::Answer() const { return myAnswer ? myAnswer->text() : QString(); }

bool PageDialog::PreventsMore() const { return myPrevent && myPrevent->isChecked(); }
