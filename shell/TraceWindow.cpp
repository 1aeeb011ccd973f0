#include "shell/TraceWindow.h"

#include "framework/Fonts.h"
#include "framework/Platform.h"
#include "framework/ShownText.h"
#include "shell/App.h"
#include "shell/MVTracer.h"
#include "support/MakerSite.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>

namespace {

constexpr int kFieldWidth = 451;
// A long reason or explanation shows its first lines; the log and the support mail carry all
// that the field holds.
constexpr int kFieldLines = 3;

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, Qt::Alignment alignment) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setFont(Fonts::Designed(QStringLiteral("Arial"), 12));
  // Reasons come from anywhere: never let one be read as markup.
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(alignment);
  return label;
}

QString mailtoPart(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

}  // namespace

TraceWindow::TraceWindow() {
  Platform::SystemLog(1, QStringLiteral("Ostrel crashed"));

  setWindowTitle(QStringLiteral("Major Problem"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
  setMinimumSize(608, 305);
  resize(608, 305);

  const Qt::Alignment labelAlignment = Qt::AlignRight | Qt::AlignTop;
  auto* reasonLabel = makeLabel(this, QStringLiteral("StaticText1"), QStringLiteral("Reason"), labelAlignment);
  myReasonField = makeLabel(this, QStringLiteral("ReasonField"), QStringLiteral("-"), Qt::AlignLeft | Qt::AlignTop);
  auto* explanationLabel =
      makeLabel(this, QStringLiteral("StaticText5"), QStringLiteral("Explanation"), labelAlignment);
  myExplanationField =
      makeLabel(this, QStringLiteral("ExplanationField"), QStringLiteral("-"), Qt::AlignLeft | Qt::AlignTop);
  for (QLabel* field : {myReasonField, myExplanationField}) {
    field->setWordWrap(true);
    field->setMinimumWidth(kFieldWidth);
    field->setMaximumHeight(field->fontMetrics().lineSpacing() * kFieldLines);
  }

  auto* separator = new QFrame(this);
  separator->setObjectName(QStringLiteral("Separator1"));
  separator->setFrameShape(QFrame::HLine);
  separator->setFrameShadow(QFrame::Sunken);

  auto* traceLabel =
      makeLabel(this, QStringLiteral("StaticText2"), QStringLiteral("Technical Details"), labelAlignment);
  // Level with the first line inside the field next to it.
  traceLabel->setContentsMargins(0, 4, 0, 0);
  myTraceField = new QPlainTextEdit(this);
  myTraceField->setObjectName(QStringLiteral("TraceField"));
  myTraceField->setFont(Fonts::Designed(QStringLiteral("Arial"), 12));
  myTraceField->setReadOnly(true);
  myTraceField->setFrameShape(QFrame::StyledPanel);
  myTraceField->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  myTraceField->setMinimumSize(kFieldWidth, 148);

  auto* quitButton = new QPushButton(QStringLiteral("Quit"), this);
  quitButton->setObjectName(QStringLiteral("PushButton1"));
  auto* prepareButton = new QPushButton(QStringLiteral("Request Support"), this);
  prepareButton->setObjectName(QStringLiteral("PrepareButton"));
  // Both buttons as wide as the wider one, with room around the text.
  const int buttonWidth = qMax(quitButton->sizeHint().width(), prepareButton->sizeHint().width()) + 24;
  for (QPushButton* button : {quitButton, prepareButton}) {
    button->setAutoDefault(false);
    button->setMinimumWidth(buttonWidth);
  }
  prepareButton->setDefault(true);
  SetCancelButton(quitButton);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(20, 16, 20, 16);
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(10);
  grid->addWidget(reasonLabel, 0, 0);
  grid->addWidget(myReasonField, 0, 1);
  grid->addWidget(explanationLabel, 1, 0);
  grid->addWidget(myExplanationField, 1, 1);
  grid->addWidget(separator, 2, 0, 1, 2);
  grid->addWidget(traceLabel, 3, 0);
  grid->addWidget(myTraceField, 3, 1);
  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(12);
  buttons->addStretch(1);
  buttons->addWidget(quitButton);
  buttons->addWidget(prepareButton);
  grid->addLayout(buttons, 4, 0, 1, 2);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(3, 1);

  connect(prepareButton, &QPushButton::clicked, this,
          [this] { Application::Guarded([this] { PrepareButton_Action(); }); });
  connect(quitButton, &QPushButton::clicked, this,
          [this] { Application::Guarded([this] { PushButton1_Action(); }); });
  prepareButton->setFocus();
}

class TraceWindow* TraceWindow() { return ImplicitInstance<class TraceWindow>(); }

void TraceWindow::ShowError(const QString& reason, const QString& explanation) {
  // The fields wrap whatever they are given, an exception's message too: they hold what they
  // can lay out quickly, and the log lines and the support mail read them back.
  myReasonField->setText(ShownText::ForLabel(reason));
  myExplanationField->setText(ShownText::ForLabel(explanation));
  myTraceField->setPlainText(ShownText::ForLabel(MVTracer::GetTrace()));
  Platform::SystemLog(1, QStringLiteral("Ostrel crashed : Reason ") + myReasonField->text());
  Platform::SystemLog(1, QStringLiteral("Ostrel crashed : Explanation ") + myExplanationField->text());
  Platform::SystemLog(1, QStringLiteral("Ostrel crashed : Trace ") + myTraceField->toPlainText());
  // Taller fields make the window taller, so that the buttons stay in it.
  const int needed = layout()->totalHeightForWidth(width());
  if (needed > height())
    resize(width(), needed);
  Show();
}

void TraceWindow::ShowError(const QString& message) {
  Platform::SystemLog(1, QStringLiteral("Ostrel crashed : ") + message);
  ShowError(message, QString());
}

void TraceWindow::PrepareButton_Action() {
  // The mail program gets the body as one query value, so any reason text stays intact.
  const QString eol = Platform::EndOfLine();
  const QString body = QStringLiteral(" ") + eol + QStringLiteral("Reason : ") + myReasonField->text() + eol +
                       QStringLiteral("Explanation : ") + myExplanationField->text() + eol +
                       QStringLiteral("Trace : ") + myTraceField->toPlainText() + eol;
  Platform::ShowURL(QStringLiteral("mailto:") + MakerSite::SupportAddress() + QStringLiteral("?subject=") +
                    mailtoPart(QStringLiteral("Bug Email")) + QStringLiteral("&body=") + mailtoPart(body));
}

void TraceWindow::PushButton1_Action() { App()->Quit(0); }
