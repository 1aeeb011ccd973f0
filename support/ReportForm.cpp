/*
 * Shared machinery of the report forms. The constructor fixes the title, size and font, and the
 * Make helpers place named child controls that ReportHead, MessageText and the subclasses later
 * find again by name. SetSendControls must run before Send, because Send uses the send, close and
 * busy controls without checking them. Send posts synchronously through a local socket and treats
 * the close button's enabled state as the busy flag that CancelClose reads, so closing during a
 * post is refused with a beep.
 */
#include "support/ReportForm.h"

#include "framework/Application.h"
#include "framework/ChasingArrows.h"
#include "framework/Date.h"
#include "framework/Fonts.h"
#include "framework/Platform.h"
#include "support/MakerSite.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>

ReportForm::ReportForm(const QString& title) {
  setWindowTitle(title);
  // With the customize hint, only the listed hints appear: a title and a close button, with no
  // minimize or maximize, which fits the fixed size.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(kWidth, kHeight);
  setFont(Fonts::Designed(QStringLiteral("Arial"), 12));
}

bool ReportForm::CancelClose(bool appQuitting) {
  Q_UNUSED(appQuitting);
  // Before SetSendControls the close button is null, and closing is always allowed.
  if (myCloseButton && !myCloseButton->isEnabled()) {
    Platform::Beep();
    return true;
  }
  return false;
}

HTTPSocket::FormData ReportForm::ReportHead(const QString& feedbackType) const {
  const Application* app = Application::Current();
  const Date now(QDateTime::currentDateTime());
  // The controls are found by the object names that MakeField gives them, so every form must
  // create these three fields under exactly these names.
  auto text = [this](const char* control) { return Control<QLineEdit>(QLatin1String(control))->text(); };
  return {
      {QStringLiteral("Feedback-Type"), feedbackType},
      {QStringLiteral("App-Name"), QStringLiteral("vetrano ")},
      // The stage code follows the minor version without a separator: 2.0 at stage 3 is "2.03".
      {QStringLiteral("App-Version"), QStringLiteral("%1.%2%3").arg(app->MajorVersion).arg(app->MinorVersion).arg(app->StageCode)},
      {QStringLiteral("App-Long Version"), app->LongVersion},
      {QStringLiteral("App-Short Version"), app->ShortVersion},
      {QStringLiteral("Client-Email"), text("EmailField")},
      {QStringLiteral("Client-Name"), text("NameField")},
      {QStringLiteral("Client-Company"), text("CompanyField")},
      {QStringLiteral("Client-Date"), now.StringValue()},
      {QStringLiteral("Client-System"), QStringLiteral("vetrano")},
  };
}

QString ReportForm::MessageText() const {
  // The raw text: the plain-text form would turn no-break spaces into blanks.
  QString text = Control<QPlainTextEdit>(QStringLiteral("MessageField"))->document()->toRawText();
  // The document stores paragraph and line breaks as these Unicode separators; turning them into
  // line feeds posts plain line breaks.
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return text;
}

void ReportForm::SetSendControls(QPushButton* sendButton, QPushButton* closeButton, ChasingArrows* busy) {
  mySendButton = sendButton;
  myCloseButton = closeButton;
  myBusy = busy;
  mySendButton->setDefault(true);
  SetCancelButton(closeButton);
}

void ReportForm::OnClick(QPushButton* button, std::function<void()> action) {
  // The action is moved into the lambda and runs through Application::Guarded on each click. The
  // form is the connection's context, so the connection ends with the form.
  connect(button, &QPushButton::clicked, this, [action = std::move(action)] { Application::Guarded(action); });
}

ReportForm::PostLimits& ReportForm::Limits() {
  // One set of limits for all forms, made on first use; tests shorten it through this reference.
  static PostLimits theLimits;
  return theLimits;
}

void ReportForm::Send(const HTTPSocket::FormData& form) {
  const Application::Operation posting;
  HTTPSocket socket;
  socket.yield = true;
  // The status line is all the form reads: a reply's body costs nothing, whatever its size.
  socket.keepContent = false;
  socket.quitGraceMs = Limits().quitGraceMs;

  mySendButton->setEnabled(false);
  myCloseButton->setEnabled(false);
  myBusy->show();

  socket.SetFormData(form);
  // If the form is deleted while Post runs, the guarded pointer becomes null and Send returns
  // without touching members or showing a message.
  QPointer<ReportForm> self(this);
  socket.Post(MakerSite::ReportEndpoint(), Limits().limits);
  if (!self)
    return;

  // Undoes the disabling above; once the close button is enabled again, CancelClose no longer
  // refuses a close.
  myBusy->hide();
  myCloseButton->setEnabled(true);
  mySendButton->setEnabled(true);

  // Only a success status means the report was taken: an error page or a connection closed
  // without a reply did not deliver it.
  const int status = socket.HTTPStatusCode();
  // A status outside 200 to 299, such as 404, counts as not delivered. So does any socket error,
  // even after a 2xx status.
  const bool delivered = socket.ErrorCode() == 0 && status >= 200 && status <= 299;
  const QString eol = Platform::EndOfLine();
  if (delivered)
    Platform::MsgBox(QStringLiteral("Thanks for your feedback!") + eol + eol +
                     QStringLiteral("Your message will shortly be processed. We listen and we act!"));
  else
    Platform::MsgBox(QStringLiteral("Message not sent.") + eol + eol +
                     QStringLiteral("You might wish to enable your internet connection."));
}

QLabel* ReportForm::MakeLabel(const QString& name, const QString& text, const QRect& geometry,
                              Qt::Alignment alignment) {
  auto* label = new QLabel(text, this);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(alignment);
  label->setGeometry(geometry);
  return label;
}

QLabel* ReportForm::MakeNote(const QString& name, const QString& text, const QRect& geometry) {
  QLabel* note = MakeLabel(name, text, geometry, Qt::AlignLeft | Qt::AlignVCenter);
  // Notes use 11-point type, one size below the 12 the constructor gives the form.
  note->setFont(Fonts::Designed(QStringLiteral("Arial"), 11));
  note->setWordWrap(true);
  return note;
}

QLineEdit* ReportForm::MakeField(const QString& name, const QRect& geometry) {
  auto* field = new QLineEdit(this);
  field->setObjectName(name);
  field->setGeometry(geometry);
  return field;
}

QPlainTextEdit* ReportForm::MakeTextArea(const QString& name, const QString& text, const QRect& geometry) {
  auto* area = new QPlainTextEdit(text, this);
  area->setObjectName(name);
  area->setGeometry(geometry);
  // Tab moves on to the next control, as in every other field of the form.
  area->setTabChangesFocus(true);
  return area;
}

QCheckBox* ReportForm::MakeCheckBox(const QString& name, const QString& caption, const QRect& geometry) {
  auto* box = new QCheckBox(caption, this);
  box->setObjectName(name);
  box->setGeometry(geometry);
  return box;
}

QPushButton* ReportForm::MakeButton(const QString& name, const QString& caption, const QRect& geometry) {
  auto* button = new QPushButton(caption, this);
  button->setObjectName(name);
  // With auto-default off, Return does not trigger whichever button has focus; SetSendControls
  // makes the send button the one default.
  button->setAutoDefault(false);
  button->setGeometry(geometry);
  return button;
}

QFrame* ReportForm::MakeSeparator(const QString& name, const QRect& geometry) {
  auto* line = new QFrame(this);
  line->setObjectName(name);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  line->setGeometry(geometry);
  return line;
}

ChasingArrows* ReportForm::MakeBusyIndicator(const QString& name) {
  auto* busy = new ChasingArrows(this);
  busy->setObjectName(name);
  // A fixed 16-by-16 spot at the form's top-left corner, hidden until Send shows it.
  busy->setGeometry(4, 4, 16, 16);
  busy->hide();
  return busy;
}
