/*
 * Lays out the bug-report form with the shared report-form helpers and turns a click on Send into
 * a form post. Each control gets a name, because ReportHead and PushButton1_Action read the
 * controls back by those names. The send button, close button and busy indicator then go to
 * SetSendControls, and both buttons are wired through OnClick. The post carries the shared report
 * head, the read-only error code and message, the typed message and, when the box is checked, the
 * system profile.
 */
#include "support/SendBugReport.h"

#include "support/MVToolsSystemData.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {
constexpr int kLabelLeft = 4;
constexpr int kLabelWidth = 136;
constexpr int kFieldLeft = 148;
constexpr int kFieldWidth = 379;
constexpr int kRowHeight = 22;
}  // namespace

SendBugReport::SendBugReport() : ReportForm(QStringLiteral("Bug Reporter")) {
  // Labels and fields share rows. A full-width field runs from x 148 to 527, the same right edge
  // as the company field (330 + 197) and the separators (20 + 507).
  auto label = [](int top) { return QRect(kLabelLeft, top, kLabelWidth, kRowHeight); };
  auto field = [](int top, int width = kFieldWidth) { return QRect(kFieldLeft, top, width, kRowHeight); };

  // The name field is narrowed to 170 so the company field fits on the same row.
  MakeField(QStringLiteral("NameField"), field(18, 170));
  MakeField(QStringLiteral("CompanyField"), QRect(330, 18, 197, kRowHeight));
  MakeField(QStringLiteral("EmailField"), field(48));
  QCheckBox* profileBox = MakeCheckBox(QStringLiteral("IncludeSystemProfileCheckBox"),
                                       QStringLiteral("Include system profile"), QRect(kFieldLeft, 170, kFieldWidth, 20));
  profileBox->setToolTip(QStringLiteral("This will include technical information, but no privacy related details."));
  MakeTextArea(QStringLiteral("MessageField"), QStringLiteral("Add descriptive information here."),
               QRect(20, 212, 507, 92));
  QPushButton* sendButton = MakeButton(QStringLiteral("PushButton1"), QStringLiteral("Send"), QRect(441, 327, 86, 28));
  MakeLabel(QStringLiteral("StaticText1"), QStringLiteral("Name and Company"), label(18));
  MakeLabel(QStringLiteral("StaticText2"), QStringLiteral("Email adress"), label(48));
  MakeSeparator(QStringLiteral("Separator1"), QRect(20, 82, 507, 4));
  ChasingArrows* busy = MakeBusyIndicator(QStringLiteral("ChasingArrows1"));
  QPushButton* closeButton = MakeButton(QStringLiteral("CloseButton2"), QStringLiteral("Close"), QRect(345, 327, 86, 28));
  MakeLabel(QStringLiteral("StaticText4"), QStringLiteral("Error Message"), label(96));
  MakeLabel(QStringLiteral("StaticText5"), QStringLiteral("Error Code"), label(126));
  MakeSeparator(QStringLiteral("Separator2"), QRect(20, 160, 507, 4));
  // Only the crash path writes these two, found by name.
  MakeField(QStringLiteral("ErrorMessage"), field(96))->setReadOnly(true);
  MakeField(QStringLiteral("ErrorCode"), field(126, 170))->setReadOnly(true);
  MakeNote(QStringLiteral("StaticText6"),
           QStringLiteral("Describe the problem, you encountered.\nTo negotiate details, your email address is welcome."),
           QRect(20, 320, 318, 42));
  MakeSeparator(QStringLiteral("Separator3"), QRect(20, 198, 507, 4));
  MakeLabel(QStringLiteral("StaticText7"), QStringLiteral("System Profile"), label(169));

  SetSendControls(sendButton, closeButton, busy);
  OnClick(sendButton, [this] { PushButton1_Action(); });
  OnClick(closeButton, [this] { CloseButton2_Action(); });
}

// Returns the form's implicit shared instance. The elaborated class name is needed because this
// function has the same name as the class.
class SendBugReport* SendBugReport() { return ImplicitInstance<class SendBugReport>(); }

void SendBugReport::PushButton1_Action() {
  HTTPSocket::FormData form = ReportHead(QStringLiteral("*** In app bug report ***"));
  form.append({QStringLiteral("Bug-Code"), Control<QLineEdit>(QStringLiteral("ErrorCode"))->text()});
  form.append({QStringLiteral("Bug-Message"), Control<QLineEdit>(QStringLiteral("ErrorMessage"))->text()});
  form.append({QStringLiteral("Client-Message"), MessageText()});
  // System-Profile is appended only when the box is checked, so a report sent without it has no
  // such field at all.
  if (Control<QCheckBox>(QStringLiteral("IncludeSystemProfileCheckBox"))->isChecked())
    form.append({QStringLiteral("System-Profile"), MVTools::FillSystemData()});
  Send(form);
}

void SendBugReport::CloseButton2_Action() { Close(); }
