#include "core/MVDebugSourceBrowser.h"

#include "core/MVPHPDebugManager.h"
#include "core/MainDebugWindow.h"
#include "framework/Application.h"
#include "framework/Fonts.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextCursor>

namespace {

constexpr int kMargin = 10;

// Filling the field: parts of this many characters, as many as fit in one event-loop turn's
// budget, at least one per turn.
constexpr qsizetype kPartLength = 32 * 1024;
constexpr qint64 kTurnBudgetMs = 10;
// The field lays a line out whole, every time it changes and whenever it comes into view; a line
// of a megabyte would take a good part of a second each time. Longer lines show broken up.
constexpr qsizetype kLongestShownLine = 10000;

const QString kHelpInfo = QStringLiteral(
    "\r\r\r\rNo source files available.\r\r"
    "Call your PHP application using a browser to get this window populated.\r"
    "ZORorirovi() posts back source files as needed.");

bool endsLine(QChar c) {
  return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c.unicode() == 0xFDD0 ||
         c.unicode() == 0xFDD1;
}

QFont sourceFont() {
  if (QFontDatabase::hasFamily(QStringLiteral("Monaco")))
    return Fonts::Designed(QStringLiteral("Monaco"), 12);
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPixelSize(12);
  return font;
}

// A document for the field: no undo history (the field is read-only, and the history would hold
// a copy of every file shown), the field's font.
QTextDocument* emptyDocument(QPlainTextEdit* field) {
  auto* document = new QTextDocument(field);
  document->setDocumentLayout(new QPlainTextDocumentLayout(document));
  document->setUndoRedoEnabled(false);
  document->setDefaultFont(field->font());
  return document;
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

  mySourceViewField = new QPlainTextEdit(this);
  mySourceViewField->setObjectName(QStringLiteral("SourceViewField"));
  mySourceViewField->setAccessibleName(QStringLiteral("Source"));
  mySourceViewField->setReadOnly(true);
  mySourceViewField->setFont(sourceFont());
  mySourceViewField->setDocument(emptyDocument(mySourceViewField));
  mySourceViewField->setEnabled(false);

  myHelpInfo = new QLabel(QString(kHelpInfo).replace(u'\r', u'\n'), this);
  myHelpInfo->setObjectName(QStringLiteral("HelpInfo"));
  myHelpInfo->setTextFormat(Qt::PlainText);
  myHelpInfo->setWordWrap(true);
  myHelpInfo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  myHelpInfo->setAttribute(Qt::WA_TransparentForMouseEvents);

  myFillTimer.setSingleShot(true);
  connect(&myFillTimer, &QTimer::timeout, this,
          [this] { Application::Guarded([this] { fillField(kTurnBudgetMs); }); });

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

void MVDebugSourceBrowser::ShowSource(const QString& name, const QString& contents) {
  if (myFileByName.contains(name))
    return;

  setWindowTitle(QStringLiteral("Source View : ") + name);
  myHelpInfo->hide();
  mySourceViewField->setEnabled(true);

  if (myManager && myManager->myDebugWindow) {
    if (auto* info = myManager->myDebugWindow->Control<QLabel>(QStringLiteral("MainInfoField")))
      info->setText(QStringLiteral("'") + name + QStringLiteral("' received"));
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
    myFilesPopup->addItem(myFiles[i].myFileName, QVariant::fromValue(&std::as_const(myFiles[i])));
  myFilesPopup->setEnabled(myFilesPopup->count() > 0);
  if (myFilesPopup->count() > 0)
    myFilesPopup->setCurrentIndex(myFilesPopup->count() - 1);
}

void MVDebugSourceBrowser::FilesPopup_Change() {
  if (const auto* file = myFilesPopup->currentData().value<const MVFilePointer*>())
    showFile(file);
}

bool MVDebugSourceBrowser::IsFilling() const {
  return myShownFile && myFilled < myShownFile->myFileContents.size();
}

void MVDebugSourceBrowser::showFile(const MVFilePointer* file) {
  if (file == myShownFile)
    return;
  myFillTimer.stop();
  myShownFile = file;
  myFilled = 0;
  myLineLength = 0;
  // A fresh document: emptying the old one takes its edit machinery through every line (26 ms
  // for ten megabytes, within this call); dropping it whole costs less, in a turn of its own.
  QTextDocument* old = mySourceViewField->document();
  mySourceViewField->setDocument(emptyDocument(mySourceViewField));
  if (old->parent() == mySourceViewField)
    old->deleteLater();
  // The beginning now, the rest in later turns.
  fillField(0);
}

void MVDebugSourceBrowser::fillField(qint64 budgetMs) {
  if (!IsFilling())
    return;
  QElapsedTimer turn;
  turn.start();
  QTextCursor cursor(mySourceViewField->document());
  cursor.movePosition(QTextCursor::End);
  do
    appendPart(cursor);
  while (IsFilling() && !turn.hasExpired(budgetMs));
  if (IsFilling())
    myFillTimer.start(0);
}

void MVDebugSourceBrowser::appendPart(QTextCursor& cursor) {
  const QString& text = myShownFile->myFileContents;
  const qsizetype size = text.size();
  const QChar* data = text.constData();
  qsizetype end = qMin(size, myFilled + kPartLength);
  // A "\r\n" split between two parts would read as two line ends; neither part ends inside a
  // character of two code units.
  if (end < size && ((data[end - 1] == u'\r' && data[end] == u'\n') || data[end - 1].isHighSurrogate()))
    ++end;

  QString part;
  part.reserve(end - myFilled + (end - myFilled) / kLongestShownLine + 1);
  qsizetype from = myFilled;
  for (qsizetype i = myFilled; i < end; ++i) {
    if (endsLine(data[i])) {
      myLineLength = 0;
    } else if (++myLineLength > kLongestShownLine) {
      // The second unit of a pair goes to the next line with the first.
      const qsizetype cut = data[i].isLowSurrogate() ? i - 1 : i;
      part.append(data + from, cut - from);
      part.append(u'\n');
      from = cut;
      myLineLength = i - cut + 1;
    }
  }
  part.append(data + from, end - from);
  cursor.insertText(part);
  myFilled = end;
}
