#include "core/MVDebugSourceBrowser.h"

#include "core/MVPHPDebugManager.h"
#include "core/MainDebugWindow.h"
#include "framework/Application.h"
#include "framework/Fonts.h"
#include "framework/ShownText.h"
#include "framework/SourceTextView.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QShowEvent>

namespace {

constexpr int kMargin = 10;

const QString kHelpInfo = QStringLiteral(
    "\r\r\r\rNo source files available.\r\r"
    "Call your PHP application using a browser to get this window populated.\r"
    "ZORorirovi() posts back source files as needed.");

QFont sourceFont() {
  if (QFontDatabase::hasFamily(QStringLiteral("Monaco")))
    return Fonts::Designed(QStringLiteral("Monaco"), 12);
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPixelSize(12);
  return font;
}

}  // namespace

MVDebugSourceBrowser::MVDebugSourceBrowser() {
  HideInsteadOfClosing();
  setWindowTitle(QStringLiteral("Source View"));
  setMinimumSize(377, 64);
  resize(669, 330);

  myFilesPopup = new QComboBox(this);
  myFilesPopup->setObjectName(QStringLiteral("FilesPopup"));
  myFilesPopup->setAccessibleName(QStringLiteral("Source files"));
  myFilesPopup->setEnabled(false);
  connect(myFilesPopup, &QComboBox::currentIndexChanged, this,
          [this] { Application::Guarded([this] { FilesPopup_Change(); }); });

  mySourceViewField = new SourceTextView(this);
  mySourceViewField->setObjectName(QStringLiteral("SourceViewField"));
  mySourceViewField->setAccessibleName(QStringLiteral("Source"));
  mySourceViewField->setFont(sourceFont());
  mySourceViewField->setEnabled(false);

  myHelpInfo = new QLabel(QString(kHelpInfo).replace(u'\r', u'\n'), this);
  myHelpInfo->setObjectName(QStringLiteral("HelpInfo"));
  myHelpInfo->setTextFormat(Qt::PlainText);
  myHelpInfo->setWordWrap(true);
  myHelpInfo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  myHelpInfo->setAttribute(Qt::WA_TransparentForMouseEvents);

  // The keys are meant for the text; Tab leads on to the popup.
  setTabOrder(mySourceViewField, myFilesPopup);
  layoutControls();
}

class MVDebugSourceBrowser* MVDebugSourceBrowser() { return ImplicitInstance<class MVDebugSourceBrowser>(); }

void MVDebugSourceBrowser::layoutControls() {
  const int w = width();
  const int popupHeight = myFilesPopup->sizeHint().height();
  myFilesPopup->setGeometry(kMargin, 8, qMax(0, qMin(w - 2 * kMargin, 480)), popupHeight);
  const int fieldTop = 8 + popupHeight + 8;
  const QRect field(0, fieldTop, w, qMax(0, height() - fieldTop));
  mySourceViewField->setGeometry(field);
  myHelpInfo->setGeometry(field.adjusted(20, 0, -20, 0));
}

void MVDebugSourceBrowser::resizeEvent(QResizeEvent* event) {
  layoutControls();
  Window::resizeEvent(event);
}

void MVDebugSourceBrowser::showEvent(QShowEvent* event) {
  // Opened, the window has the focus on the text, wherever it was when the window was closed:
  // Home, End and the page keys in the popup would choose another file.
  if (!event->spontaneous() && mySourceViewField->isEnabled())
    mySourceViewField->setFocus();
  Window::showEvent(event);
}

void MVDebugSourceBrowser::setVisible(bool visible) {
  if (visible)
    MainDebugWindow()->PlaceClear(this);
  Window::setVisible(visible);
}

void MVDebugSourceBrowser::ShowSource(const QString& name, const QString& contents) {
  if (myFileByName.contains(name))
    return;

  // The name stays whole in the record; a title or a popup row shows what fits on a line.
  setWindowTitle(QStringLiteral("Source View : ") + ShownText::ForTitle(name));
  myHelpInfo->hide();
  if (!mySourceViewField->isEnabled()) {
    mySourceViewField->setEnabled(true);
    if (!focusWidget())
      mySourceViewField->setFocus();
  }

  if (myManager && myManager->myDebugWindow) {
    if (auto* info = myManager->myDebugWindow->Control<QLabel>(QStringLiteral("MainInfoField")))
      info->setText(QStringLiteral("'") + ShownText::Cut(name, ShownText::kLabelLength) +
                    QStringLiteral("' received"));
  }

  myFiles.push_back(MVFilePointer{name, contents});
  const MVFilePointer* file = &myFiles.back();
  myFileByName.insert(name, file);
  showFile(file);
  UpdateFilePopup();
}

void MVDebugSourceBrowser::UpdateFilePopup() {
  // Files are only ever appended, and only here do the popup's rows change: its rows are always
  // the first files. Adding the rows it lacks leaves it as a rebuild would, at a cost that does
  // not grow with the number of files held.
  for (auto i = size_t(myFilesPopup->count()); i < myFiles.size(); ++i)
    myFilesPopup->addItem(ShownText::ForTitle(myFiles[i].myFileName), QVariant::fromValue(&std::as_const(myFiles[i])));
  myFilesPopup->setEnabled(myFilesPopup->count() > 0);
  if (myFilesPopup->count() > 0)
    myFilesPopup->setCurrentIndex(myFilesPopup->count() - 1);
}

void MVDebugSourceBrowser::FilesPopup_Change() {
  if (const auto* file = myFilesPopup->currentData().value<const MVFilePointer*>())
    showFile(file);
}

void MVDebugSourceBrowser::showFile(const MVFilePointer* file) {
  if (file == myShownFile)
    return;
  myShownFile = file;
  mySourceViewField->SetText(file->myFileContents);
}
