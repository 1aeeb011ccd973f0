/*
 * Turns a key plus the modifier keys held at that moment into a command code, then carries the
 * command out on the object that should act. HandleStandardEvent picks a handler by the object's
 * Qt type. The window, edit-field and list-box handlers each first require their window to be the
 * front window, as GetFrontWindowSkippingGlobalFloaters finds it, and then act only on the
 * commands they know. Both kinds of edit field go through the EditField adapter, so a single
 * switch in handleEditField serves QLineEdit and QPlainTextEdit alike.
 */
#include "shell/MVStandardEvent.h"

#include "framework/Keyboard.h"
#include "framework/Listbox.h"
#include "framework/Window.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace MVStandardEvent {

namespace {

// Floats above the windows of every application: the framework's frame type 7.
bool isGlobalFloater(const QWidget* w) {
  const Qt::WindowFlags flags = w->windowFlags();
  // The window type is a combination of bits, so the mask compares the whole type; a plain bit
  // test against Qt::Tool would also accept other types that contain its bits.
  return (flags & Qt::WindowType_Mask) == Qt::Tool && (flags & Qt::WindowStaysOnTopHint);
}

bool isFront(const QWidget* window) {
  // With no qualifying window, front is null and nothing counts as front.
  const Window* front = GetFrontWindowSkippingGlobalFloaters();
  return front && front == window;
}

// An edit field's text and selection, in characters of its text, whatever kind of field it is.
class EditField {
 public:
  virtual ~EditField() = default;
  virtual QString text() const = 0;
  // Start of the selection, or the caret position when nothing is selected.
  virtual int selStart() const = 0;
  virtual int selLength() const = 0;
  virtual void select(int start, int length) = 0;
  virtual void replaceSelection(const QString& replacement) = 0;
  virtual bool readOnly() const = 0;
};

class LineEditField : public EditField {
 public:
  explicit LineEditField(QLineEdit* f) : myField(f) {}
  QString text() const override { return myField->text(); }
  int selStart() const override {
    // QLineEdit reports a selection start of -1 when nothing is selected, so the caret stands in.
    return myField->hasSelectedText() ? myField->selectionStart() : myField->cursorPosition();
  }
  int selLength() const override { return myField->selectionLength(); }
  void select(int start, int length) override {
    // A zero length leaves a bare caret at start, with nothing selected.
    if (length > 0)
      myField->setSelection(start, length);
    else
      myField->setCursorPosition(start);
  }
  // QLineEdit::insert replaces the selected text; an empty replacement deletes the selection,
  // which is how Cut removes text.
  void replaceSelection(const QString& replacement) override { myField->insert(replacement); }
  bool readOnly() const override { return myField->isReadOnly(); }

 private:
  QLineEdit* myField;
};

class PlainTextField : public EditField {
 public:
  explicit PlainTextField(QPlainTextEdit* f) : myField(f) {}
  QString text() const override { return myField->toPlainText(); }
  int selStart() const override { return myField->textCursor().selectionStart(); }
  int selLength() const override {
    const QTextCursor cursor = myField->textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
  }
  void select(int start, int length) override {
    QTextCursor cursor = myField->textCursor();
    // The anchor goes to start and the position to start + length, so a length of 0 collapses the
    // cursor to a caret.
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    // textCursor() returns a copy, so the edited cursor must be set back to take effect.
    myField->setTextCursor(cursor);
  }
  void replaceSelection(const QString& replacement) override {
    QTextCursor cursor = myField->textCursor();
    cursor.insertText(replacement);
    myField->setTextCursor(cursor);
  }
  bool readOnly() const override { return myField->isReadOnly(); }

 private:
  QPlainTextEdit* myField;
};

// Returns false when the field's window is not the front window or the key is not an edit command,
// so the caller can pass the key on. Example: for the text "hello" with the caret at 2,
// Shift+Command+Right gives SelectToEndRight, which becomes select(2, 3).
bool handleEditField(const QWidget* widget, EditField& f, const QString& key) {
  if (!isFront(widget->window()))
    return false;
  // UTF-16 units, the same unit that both widgets use for positions.
  const int length = int(f.text().size());
  switch (GetKeyCmd(key)) {
    case SelectAll:
      f.select(0, length);
      return true;
    case CaretToStartLeft:
    case CaretToStartUp:
      f.select(0, 0);
      return true;
    case CaretToEndRight:
    case CaretToEndDown:
      f.select(length, 0);
      return true;
    case SelectToStartLeft:
    case SelectToStartUp:
      // Selects from the beginning up to the old selection start and drops the old selection; a
      // caret at 4 gives the range 0..4.
      f.select(0, f.selStart());
      return true;
    case SelectToEndRight:
    case SelectToEndDown: {
      const int start = f.selStart();
      // A text of length 10 with the selection starting at 3 gives select(3, 7).
      f.select(start, length - start);
      return true;
    }
    case Copy:
      // With nothing selected, mid returns an empty string, so the clipboard receives empty text.
      QGuiApplication::clipboard()->setText(f.text().mid(f.selStart(), f.selLength()));
      return true;
    case Cut:
      QGuiApplication::clipboard()->setText(f.text().mid(f.selStart(), f.selLength()));
      // A read-only field gives its text away but keeps it.
      if (!f.readOnly())
        f.replaceSelection(QString());
      return true;
    case Paste: {
      const QMimeData* data = QGuiApplication::clipboard()->mimeData();
      if (data && data->hasText() && !f.readOnly())
        f.replaceSelection(data->text());
      // Counts as handled even when nothing was pasted, so the key goes no further.
      return true;
    }
    default:
      // Delete, Escape, CloseWindow and the other commands are left to other handlers.
      return false;
  }
}

}  // namespace

// Only the first character of key is looked at. Example: "c" with Command held gives Copy (50);
// "c" without Command gives NoCommand.
int GetKeyCmd(const QString& key) {
  if (key.isEmpty())
    return NoCommand;
  // Each modifier is read only where a row needs it, at the moment of the call.
  auto withCommand = [](int code) { return Keyboard::CommandKey() ? code : int(NoCommand); };
  // Arrows need Command; Shift then chooses selecting over moving the caret, so Command+Shift+Left
  // gives SelectToStartLeft.
  auto arrow = [](int selectCode, int caretCode) {
    if (!Keyboard::CommandKey())
      return int(NoCommand);
    return Keyboard::ShiftKey() ? selectCode : caretCode;
  };
  // Only lowercase letters are listed, so an uppercase "C" maps to no command.
  switch (key.at(0).unicode()) {
    case Keyboard::kEscape:
      return Escape;
    case u'w':
      return withCommand(CloseWindow);
    case Keyboard::kLeftArrow:
      return arrow(SelectToStartLeft, CaretToStartLeft);
    case Keyboard::kRightArrow:
      return arrow(SelectToEndRight, CaretToEndRight);
    case Keyboard::kDownArrow:
      return arrow(SelectToEndDown, CaretToEndDown);
    case Keyboard::kUpArrow:
      return arrow(SelectToStartUp, CaretToStartUp);
    case u'c':
      return withCommand(Copy);
    case u'x':
      return withCommand(Cut);
    case u'v':
      return withCommand(Paste);
    case u'm':
      return withCommand(Minimize);
    case u'a':
      return withCommand(SelectAll);
    case Keyboard::kForwardDelete:
      // Forward delete without Command gives the same Delete code as Backspace.
      return Keyboard::CommandKey() ? int(CommandForwardDelete) : int(Delete);
    case Keyboard::kBackspace:
      return Delete;
    default:
      return NoCommand;
  }
}

// The first match in WindowAt index order is taken as the front window.
Window* GetFrontWindowSkippingGlobalFloaters() {
  for (int i = 0; i < Window::WindowCount(); ++i) {
    Window* w = Window::WindowAt(i);
    if (w && w->isVisible() && !isGlobalFloater(w))
      return w;
  }
  return nullptr;
}

// A null o fails every qobject_cast, so the result is false.
bool HandleStandardEvent(QObject* o, const QString& key) {
  if (auto* w = qobject_cast<Window*>(o))
    return HandleStandardWindowEvent(w, key);
  if (auto* f = qobject_cast<QLineEdit*>(o))
    return HandleStandardEditFieldEvent(f, key);
  if (auto* f = qobject_cast<QPlainTextEdit*>(o))
    return HandleStandardEditFieldEvent(f, key);
  if (auto* l = qobject_cast<Listbox*>(o))
    return HandleStandardListboxEvent(l, key);
  return false;
}

bool HandleStandardWindowEvent(Window* w, const QString& key) {
  if (!w || !isFront(w))
    return false;
  if (GetKeyCmd(key) != CloseWindow)
    return false;
  w->Close();
  return true;
}

bool HandleStandardEditFieldEvent(QLineEdit* f, const QString& key) {
  if (!f)
    return false;
  // The adapter lives only for this call and holds just the pointer.
  LineEditField field(f);
  return handleEditField(f, field, key);
}

bool HandleStandardEditFieldEvent(QPlainTextEdit* f, const QString& key) {
  if (!f)
    return false;
  PlainTextField field(f);
  return handleEditField(f, field, key);
}

bool HandleStandardListboxEvent(Listbox* l, const QString& key) {
  if (!l || !isFront(l->window()))
    return false;
  if (GetKeyCmd(key) != SelectAll)
    return false;
  const int rows = l->ListCount();
  QItemSelectionModel* selection = l->selectionModel();
  // An empty list or one without a selection model selects nothing, yet the key still counts as
  // handled.
  if (rows > 0 && selection) {
    // Selecting row after row leaves all of them selected, or only the last one in a list that
    // holds one selection; one range gives the same in one step.
    const bool single = l->selectionMode() == QAbstractItemView::SingleSelection;
    // With 5 rows, a multi-selection list gets rows 0..4 added to its selection; a
    // single-selection list gets only row 4, which replaces the old selection. Column 0 combined
    // with the Rows flag covers whole rows.
    const QItemSelection range(l->model()->index(single ? rows - 1 : 0, 0), l->model()->index(rows - 1, 0));
    selection->select(range, (single ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select) |
                                 QItemSelectionModel::Rows);
  }
  return true;
}

}  // namespace MVStandardEvent
