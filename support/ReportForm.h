#pragma once

#include "framework/HTTPSocket.h"
#include "framework/Window.h"

class ChasingArrows;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// What the feedback and the bug-report forms share: the look of their controls, the fields every
// report starts with, the post to the maker's report endpoint with its messages, and the close
// guard.
class ReportForm : public Window {
  Q_OBJECT

 public:
  static constexpr int kWidth = 547;
  static constexpr int kHeight = 377;
  static constexpr int kPostTimeoutSeconds = 10;

  // How long a post may take: kPostTimeoutSeconds without progress, a minute in all, and at most
  // quitGraceMs more once a quit is asked for. A post that runs out ends as not sent. Tests
  // shorten them.
  struct PostLimits {
    HTTPSocket::Limits limits{kPostTimeoutSeconds * 1000, 60 * 1000};
    int quitGraceMs = 2000;
  };
  static PostLimits& Limits();

  // True keeps the form open: while a post runs, closing is refused with a beep, also when the
  // application quits.
  bool CancelClose(bool appQuitting) override;

 protected:
  explicit ReportForm(const QString& title);

  // The fields every report starts with, "Feedback-Type" to "Client-System", with the sender's
  // data from the controls NameField, EmailField and CompanyField, dated now.
  HTTPSocket::FormData ReportHead(const QString& feedbackType) const;
  // The text of the control MessageField as the user typed it, line breaks as line feeds.
  QString MessageText() const;

  // Posts the form and tells the user whether it arrived. Meanwhile the send button and the
  // close button are disabled and the busy indicator turns; the close button's enabled state is
  // the busy flag that the close guard reads.
  void Send(const HTTPSocket::FormData& form);
  // The controls Send drives, the send button being the default button and the close button the
  // cancel button; the form hands them over once it has made them.
  void SetSendControls(QPushButton* sendButton, QPushButton* closeButton, ChasingArrows* busy);
  // Runs action, guarded, whenever the button is clicked.
  void OnClick(QPushButton* button, std::function<void()> action);

  // Control makers: each control is a direct child of the form, named, at its place in the
  // form's fixed layout.
  QLabel* MakeLabel(const QString& name, const QString& text, const QRect& geometry,
                    Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter);
  QLineEdit* MakeField(const QString& name, const QRect& geometry);
  // A note in small type, wrapped when it needs more than one line.
  QLabel* MakeNote(const QString& name, const QString& text, const QRect& geometry);
  QPlainTextEdit* MakeTextArea(const QString& name, const QString& text, const QRect& geometry);
  QCheckBox* MakeCheckBox(const QString& name, const QString& caption, const QRect& geometry);
  QPushButton* MakeButton(const QString& name, const QString& caption, const QRect& geometry);
  QFrame* MakeSeparator(const QString& name, const QRect& geometry);
  ChasingArrows* MakeBusyIndicator(const QString& name);

 private:
  QPushButton* mySendButton = nullptr;
  QPushButton* myCloseButton = nullptr;
  ChasingArrows* myBusy = nullptr;
};
