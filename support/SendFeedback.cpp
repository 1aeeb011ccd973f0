/*
 * Lays out the feedback form as three label-and-field rows above a message area, and on Send posts
 * the report head plus the typed message. As in the bug-report form, the controls keep the names
 * that ReportHead reads back. SetSendControls runs before any click can reach Send.
 */
#include "support/SendFeedback.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

namespace {
constexpr int kLabelLeft = 20;
constexpr int kLabelWidth = 100;
constexpr int kFieldLeft = 132;
constexpr int kFieldWidth = 395;
constexpr int kRowHeight = 22;
}  // namespace

SendFeedback::SendFeedback() : ReportForm(QStringLiteral("Send Report")) {
  auto row = [](int top) { return QRect(kLabelLeft, top, kLabelWidth, kRowHeight); };
  // Rows are 30 apart, starting at top 18. Each field runs from x 132 to 527, the right edge of
  // the separator and the text area (20 + 507).
  auto field = [](int top) { return QRect(kFieldLeft, top, kFieldWidth, kRowHeight); };

  MakeLabel(QStringLiteral("StaticText1"), QStringLiteral("Name"), row(18));
  MakeField(QStringLiteral("NameField"), field(18));
  MakeLabel(QStringLiteral("StaticText2"), QStringLiteral("Email adress"), row(48));
  MakeField(QStringLiteral("EmailField"), field(48));
  MakeLabel(QStringLiteral("StaticText3"), QStringLiteral("Company"), row(78));
  MakeField(QStringLiteral("CompanyField"), field(78));
  MakeSeparator(QStringLiteral("Separator1"), QRect(kLabelLeft, 136, 507, 4));
  MakeTextArea(QStringLiteral("MessageField"), QString(), QRect(kLabelLeft, 150, 507, 161));
  QPushButton* sendButton = MakeButton(QStringLiteral("PushButton1"), QStringLiteral("Send"), QRect(441, 329, 86, 28));
  ChasingArrows* busy = MakeBusyIndicator(QStringLiteral("ChasingArrows1"));
  QPushButton* closeButton = MakeButton(QStringLiteral("CloseButton1"), QStringLiteral("Close"), QRect(345, 329, 86, 28));
  MakeNote(QStringLiteral("StaticText4"), QStringLiteral("Your data will never be forwarded to third parties."),
           QRect(kLabelLeft, 329, 315, 28));
  // Shown as the design has it; no field carries its state.
  MakeCheckBox(QStringLiteral("CheckBox1"), QStringLiteral("Keep me informed"), QRect(kFieldLeft, 106, kFieldWidth, 20));

  SetSendControls(sendButton, closeButton, busy);
  OnClick(sendButton, [this] { PushButton1_Action(); });
  OnClick(closeButton, [this] { CloseButton1_Action(); });

  // Centres the fixed-size form on the primary screen's available area; without a primary screen,
  // the default placement stays.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));
}

// The elaborated class name tells the type apart from this function of the same name.
class SendFeedback* SendFeedback() { return ImplicitInstance<class SendFeedback>(); }

void SendFeedback::PushButton1_Action() {
  HTTPSocket::FormData form = ReportHead(QStringLiteral("*** In app feedback ***"));
  form.append({QStringLiteral("Client-Message"), MessageText()});
  Send(form);
}

void SendFeedback::CloseButton1_Action() { Close(); }
