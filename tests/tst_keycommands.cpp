/*
 * Tests how keys and the live modifier state map to standard commands, and how those commands
 * reach edit fields, lists and windows. Data-driven slots feed key strings to GetKeyCmd and
 * synthetic QKeyEvents to Keyboard::KeyString. The other slots build a DocumentWindow, bring it to
 * the front, hold modifiers with HeldModifiers and call HandleStandardEvent or
 * HandleStandardEditFieldEvent, then read each field back through FieldState. Modifiers never
 * travel in the key string: they come from the keyboard state a HeldModifiers object sets, so that
 * object must be alive while the handler runs. cleanup deletes any Window left at top level after
 * each test.
 */
#include "TestSupport.h"

#include "framework/Keyboard.h"
#include "framework/Listbox.h"
#include "framework/Window.h"
#include "shell/MVStandardEvent.h"

#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace MVStandardEvent;

namespace {

// Single control characters that stand for the arrow, Escape, Backspace and forward-delete keys in
// key strings; keyStrings checks that Keyboard::KeyString produces them from the matching Qt keys.
const QString kLeft(QChar(28)), kRight(QChar(29)), kUp(QChar(30)), kDown(QChar(31)), kEscape(QChar(27)),
    kBackspace(QChar(8)), kForwardDelete(QChar(127));

// A document window with one of each kind of control, whose KeyDown goes to the standard
// handling the way the update-check window's does.
class DocumentWindow : public Window {
 public:
  // Flags default to an ordinary window; onlyTheFrontWindowActs passes tool-window flags to make
  // floating windows.
  explicit DocumentWindow(Qt::WindowFlags flags = Qt::Window) {
    setWindowFlags(flags);
    line = new QLineEdit(this);
    plain = new QPlainTextEdit(this);
    list = new Listbox(1, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(line);
    layout->addWidget(plain);
    layout->addWidget(list);
    resize(300, 300);
  }
  QLineEdit* line;
  QPlainTextEdit* plain;
  Listbox* list;
  // Counts calls to KeyDown, so a test can tell whether a key got past the focused control.
  int keyDowns = 0;

 protected:
  // Passes HandleStandardEvent's result back for the window itself, so Command-W typed in a field
  // that refuses it can still close the window.
  bool KeyDown(const QString& key) override {
    ++keyDowns;
    return HandleStandardEvent(this, key);
  }
};

// Holds exactly these modifier keys down, as far as the live keyboard state tells, for its
// lifetime. (A key event sets the state to the modifiers it carries.)
class HeldModifiers {
 public:
  // A press of F35, a key no test here otherwise uses, goes to an unshown private widget and sets
  // the application's modifier state to exactly these modifiers; Qt::NoModifier clears it.
  explicit HeldModifiers(Qt::KeyboardModifiers modifiers) { QTest::keyPress(&myTarget, Qt::Key_F35, modifiers); }
  // The release carries no modifiers, so the state is clear again once the object goes out of
  // scope, before the next test row runs.
  ~HeldModifiers() { QTest::keyRelease(&myTarget, Qt::Key_F35, Qt::NoModifier); }

 private:
  // A member, so it exists before the constructor body sends the press and still exists when the
  // destructor sends the release.
  QWidget myTarget;
};

// Shows the window, waits until it is active and checks that the standard handling sees it as the
// front window; tests call it before holding modifiers or sending keys.
void showInFront(Window* w) {
  w->Show();
  QVERIFY(QTest::qWaitForWindowActive(w));
  QCOMPARE(GetFrontWindowSkippingGlobalFloaters(), w);
}

// One edit field's text and selection, whatever its kind.
struct FieldState {
  QString text;
  // Selection start, or the caret position when nothing is selected; length is 0 in that case.
  int start;
  int length;
  bool operator==(const FieldState&) const = default;
};

// Tests compare these strings rather than FieldState itself, so a failed QCOMPARE prints text and
// range, e.g. "Hello, world [5,3]".
QString describe(const FieldState& s) { return QStringLiteral("%1 [%2,%3]").arg(s.text).arg(s.start).arg(s.length); }

FieldState stateOf(QLineEdit* f) {
  // QLineEdit::selectionStart() is -1 without a selection, so the caret position is used instead.
  return {f->text(), f->hasSelectedText() ? f->selectionStart() : f->cursorPosition(), f->selectionLength()};
}

FieldState stateOf(QPlainTextEdit* f) {
  const QTextCursor c = f->textCursor();
  // With no selection both ends equal the caret position, which gives length 0.
  return {f->toPlainText(), c.selectionStart(), c.selectionEnd() - c.selectionStart()};
}

void setState(QLineEdit* f, const FieldState& s) {
  // setText moves the caret to the end, so the position is set afterwards.
  f->setText(s.text);
  f->setCursorPosition(s.start);
  // A zero length leaves only the caret at start; setSelection places the caret at start + length.
  if (s.length)
    f->setSelection(s.start, s.length);
}

void setState(QPlainTextEdit* f, const FieldState& s) {
  f->setPlainText(s.text);
  QTextCursor c = f->textCursor();
  // Anchor at start, caret at start + length: {"Hello, world", 7, 5} selects "world".
  c.setPosition(s.start);
  c.setPosition(s.start + s.length, QTextCursor::KeepAnchor);
  f->setTextCursor(c);
}

// Builds a key press whose text may differ from the key, as with a Ctrl-letter that types a
// control character.
QKeyEvent keyEvent(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  return QKeyEvent(QEvent::KeyPress, key, modifiers, text);
}

}  // namespace

class TestKeyCommands : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Runs after every test function and deletes top-level Window objects still alive, such as a
  // heap window a failing test left behind, so later tests see no stray front window.
  void cleanup() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<Window*>(w))
        delete w;
  }

  // Each row gives a key string, the modifiers held while it is read, and the command GetKeyCmd
  // should return, with -1 where there is none. The rows pin down that only a lower-case first
  // character counts ("wq" acts as "w"), that adding Shift changes the command for arrows but not
  // for w, that Escape and Backspace need no Command, and that forward delete gives a different
  // command with Command than without.
  void keyCommand_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("command");
    const int none = Qt::NoModifier, cmd = Qt::ControlModifier, shift = Qt::ShiftModifier,
              both = Qt::ControlModifier | Qt::ShiftModifier;
    QTest::newRow("w") << "w" << none << -1;
    QTest::newRow("Command-w") << "w" << cmd << 300;
    QTest::newRow("Shift-Command-w") << "w" << both << 300;
    QTest::newRow("Command-W upper-case") << "W" << cmd << -1;
    QTest::newRow("Command-a") << "a" << cmd << 220;
    QTest::newRow("Command-A upper-case") << "A" << both << -1;
    QTest::newRow("Shift-a") << "a" << shift << -1;
    QTest::newRow("Command-c") << "c" << cmd << 50;
    QTest::newRow("Command-x") << "x" << cmd << 51;
    QTest::newRow("Command-v") << "v" << cmd << 52;
    QTest::newRow("Command-V upper-case") << "V" << cmd << -1;
    QTest::newRow("v") << "v" << none << -1;
    QTest::newRow("Command-m") << "m" << cmd << 303;
    QTest::newRow("Command-q") << "q" << cmd << -1;
    QTest::newRow("first character counts") << "wq" << cmd << 300;
    QTest::newRow("empty key") << "" << cmd << -1;
    QTest::newRow("left") << kLeft << none << -1;
    QTest::newRow("Shift-left") << kLeft << shift << -1;
    QTest::newRow("Command-left") << kLeft << cmd << 101;
    QTest::newRow("Shift-Command-left") << kLeft << both << 201;
    QTest::newRow("Command-right") << kRight << cmd << 102;
    QTest::newRow("Shift-Command-right") << kRight << both << 202;
    QTest::newRow("Command-down") << kDown << cmd << 100;
    QTest::newRow("Shift-Command-down") << kDown << both << 200;
    QTest::newRow("Command-up") << kUp << cmd << 103;
    QTest::newRow("Shift-Command-up") << kUp << both << 204;
    QTest::newRow("Shift-up") << kUp << shift << -1;
    QTest::newRow("Escape") << kEscape << none << 301;
    QTest::newRow("Shift-Command-Escape") << kEscape << both << 301;
    QTest::newRow("Backspace") << kBackspace << none << 6;
    QTest::newRow("Command-Backspace") << kBackspace << cmd << 6;
    QTest::newRow("forward delete") << kForwardDelete << none << 6;
    QTest::newRow("Shift-forward delete") << kForwardDelete << shift << 6;
    QTest::newRow("Command-forward delete") << kForwardDelete << cmd << 210;
    QTest::newRow("Return") << "\r" << cmd << -1;
  }

  // The held modifiers must stay alive across GetKeyCmd, which reads them from the keyboard state
  // rather than from the key.
  void keyCommand() {
    QFETCH(QString, key);
    QFETCH(int, modifiers);
    const HeldModifiers held{Qt::KeyboardModifiers(modifiers)};
    QTEST(GetKeyCmd(key), "command");
  }

  // Each row is a Qt key, its modifiers and the text it typed, with the key string expected back.
  // The Ctrl rows show the string comes from the key code rather than the control character typed,
  // in upper case when Shift is also held. Keys with no text, such as arrows, still get their
  // control character, and keypad Enter gets a different string from Return.
  void keyStrings_data() {
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::newRow("letter") << int(Qt::Key_W) << int(Qt::NoModifier) << "w" << "w";
    QTest::newRow("Shift-letter") << int(Qt::Key_W) << int(Qt::ShiftModifier) << "W" << "W";
    QTest::newRow("Ctrl-letter typed as a control character") << int(Qt::Key_W) << int(Qt::ControlModifier)
                                                              << "\x17" << "w";
    QTest::newRow("Shift-Ctrl-letter") << int(Qt::Key_A) << int(Qt::ControlModifier | Qt::ShiftModifier) << "\x01"
                                       << "A";
    QTest::newRow("left") << int(Qt::Key_Left) << int(Qt::ControlModifier) << "" << kLeft;
    QTest::newRow("right") << int(Qt::Key_Right) << int(Qt::NoModifier) << "" << kRight;
    QTest::newRow("up") << int(Qt::Key_Up) << int(Qt::NoModifier) << "" << kUp;
    QTest::newRow("down") << int(Qt::Key_Down) << int(Qt::NoModifier) << "" << kDown;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << "\x1b" << kEscape;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << "\b" << kBackspace;
    QTest::newRow("forward delete") << int(Qt::Key_Delete) << int(Qt::NoModifier) << "\x7f" << kForwardDelete;
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << "\r" << "\r";
    QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "\r" << QString(QChar(3));
    QTest::newRow("digit") << int(Qt::Key_5) << int(Qt::NoModifier) << "5" << "5";
    QTest::newRow("accented letter") << int(Qt::Key_Eacute) << int(Qt::NoModifier) << QStringLiteral("\u00E9")
                                     << QStringLiteral("\u00E9");
    // Keys with neither text nor a standard meaning give an empty string.
    QTest::newRow("modifier alone") << int(Qt::Key_Control) << int(Qt::ControlModifier) << "" << "";
    QTest::newRow("function key") << int(Qt::Key_F5) << int(Qt::NoModifier) << "" << "";
  }

  void keyStrings() {
    QFETCH(int, qtKey);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QTEST(Keyboard::KeyString(keyEvent(qtKey, Qt::KeyboardModifiers(modifiers), text)), "key");
  }

  // Rows start from a selection in "Hello, world" and give the result expected from both field
  // kinds. Shift-Command selects from the old selection's start to one end: from [5,3], up gives
  // [0,5] and right gives [5,7], since 12 - 5 = 7. Unhandled rows must leave [5,3] untouched,
  // including Escape, which GetKeyCmd maps to a command that edit fields don't take.
  void editFieldSelection_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<int>("newStart");
    QTest::addColumn<int>("newLength");
    const int cmd = Qt::ControlModifier, both = Qt::ControlModifier | Qt::ShiftModifier;
    // "Hello, world" has 12 characters.
    QTest::newRow("select all") << 5 << 0 << "a" << cmd << true << 0 << 12;
    QTest::newRow("caret to start, left") << 5 << 3 << kLeft << cmd << true << 0 << 0;
    QTest::newRow("caret to start, up") << 5 << 3 << kUp << cmd << true << 0 << 0;
    QTest::newRow("caret to end, right") << 5 << 3 << kRight << cmd << true << 12 << 0;
    QTest::newRow("caret to end, down") << 5 << 0 << kDown << cmd << true << 12 << 0;
    QTest::newRow("select to start from the caret") << 5 << 0 << kLeft << both << true << 0 << 5;
    QTest::newRow("select to start drops the old selection") << 5 << 3 << kUp << both << true << 0 << 5;
    QTest::newRow("select to end keeps the start") << 5 << 3 << kRight << both << true << 5 << 7;
    QTest::newRow("select to end from the caret") << 5 << 0 << kDown << both << true << 5 << 7;
    QTest::newRow("select to end at the end") << 12 << 0 << kDown << both << true << 12 << 0;
    QTest::newRow("Command-w is no edit command") << 5 << 3 << "w" << cmd << false << 5 << 3;
    QTest::newRow("Escape") << 5 << 3 << kEscape << cmd << false << 5 << 3;
    QTest::newRow("Backspace") << 5 << 3 << kBackspace << 0 << false << 5 << 3;
    QTest::newRow("Command-forward delete") << 5 << 3 << kForwardDelete << cmd << false << 5 << 3;
    QTest::newRow("Command-m") << 5 << 3 << "m" << cmd << false << 5 << 3;
    QTest::newRow("a without Command") << 5 << 3 << "a" << 0 << false << 5 << 3;
  }

  void editFieldSelection() {
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, key);
    QFETCH(int, modifiers);
    QFETCH(bool, handled);
    QFETCH(int, newStart);
    QFETCH(int, newLength);
    DocumentWindow window;
    showInFront(&window);
    const QString text = QStringLiteral("Hello, world");
    const FieldState before{text, start, length}, after{text, newStart, newLength};
    setState(window.line, before);
    setState(window.plain, before);
    // Held only after the window is shown and both fields are set, and kept through both calls.
    const HeldModifiers held{Qt::KeyboardModifiers(modifiers)};
    // The same key and starting state go to both field kinds, so they must agree.
    QCOMPARE(HandleStandardEvent(window.line, key), handled);
    QCOMPARE(describe(stateOf(window.line)), describe(after));
    QCOMPARE(HandleStandardEvent(window.plain, key), handled);
    QCOMPARE(describe(stateOf(window.plain)), describe(after));
  }

  void clipboardCommands() {
    DocumentWindow window;
    showInFront(&window);
    QClipboard* clipboard = QGuiApplication::clipboard();
    const HeldModifiers command{Qt::ControlModifier};
    // Generic, so one sequence of steps runs on a QLineEdit and on a QPlainTextEdit; each step
    // first clears or sets the clipboard so a leftover value can't pass a check.
    auto check = [&](auto* field) {
      setState(field, {QStringLiteral("Hello, world"), 7, 5});
      clipboard->clear();
      QVERIFY(HandleStandardEditFieldEvent(field, QStringLiteral("c")));
      QCOMPARE(clipboard->text(), QStringLiteral("world"));
      QCOMPARE(stateOf(field).text, QStringLiteral("Hello, world"));

      clipboard->clear();
      QVERIFY(HandleStandardEditFieldEvent(field, QStringLiteral("x")));
      QCOMPARE(clipboard->text(), QStringLiteral("world"));
      // Cutting [7,5] leaves the caret where the selection began.
      QCOMPARE(describe(stateOf(field)), describe({QStringLiteral("Hello, "), 7, 0}));

      clipboard->setText(QStringLiteral("there"));
      setState(field, {QStringLiteral("Hello, world"), 7, 5});
      QVERIFY(HandleStandardEditFieldEvent(field, QStringLiteral("v")));
      QCOMPARE(stateOf(field).text, QStringLiteral("Hello, there"));

      // Nothing to paste: nothing changes, and the key is still taken.
      clipboard->clear();
      setState(field, {QStringLiteral("Hello, world"), 7, 5});
      QVERIFY(HandleStandardEditFieldEvent(field, QStringLiteral("v")));
      QCOMPARE(describe(stateOf(field)), describe({QStringLiteral("Hello, world"), 7, 5}));

      // A read-only field gives its text away but keeps it.
      field->setReadOnly(true);
      // This cut relies on the [7,5] selection still set by the empty-paste step.
      QVERIFY(HandleStandardEditFieldEvent(field, QStringLiteral("x")));
      QCOMPARE(clipboard->text(), QStringLiteral("world"));
      clipboard->setText(QStringLiteral("there"));
      // Paste is still taken by the read-only field but leaves its text as it was.
      QVERIFY(HandleStandardEditFieldEvent(field, QStringLiteral("v")));
      QCOMPARE(stateOf(field).text, QStringLiteral("Hello, world"));
    };
    check(window.line);
    check(window.plain);
  }

  void listSelectAll() {
    DocumentWindow window;
    showInFront(&window);
    // Extended selection lets Command-a select every row.
    window.list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    const HeldModifiers command{Qt::ControlModifier};
    // An empty list takes the key too.
    QVERIFY(HandleStandardEvent(window.list, QStringLiteral("a")));
    QVERIFY(window.list->selectionModel()->selectedRows().isEmpty());
    for (int i = 0; i < 5; ++i)
      window.list->AddRow(QString::number(i));
    // Command-c is not taken by a list, so the key is refused and nothing gets selected.
    QVERIFY(!HandleStandardEvent(window.list, QStringLiteral("c")));
    QVERIFY(window.list->selectionModel()->selectedRows().isEmpty());
    QVERIFY(HandleStandardEvent(window.list, QStringLiteral("a")));
    QCOMPARE(window.list->selectionModel()->selectedRows().size(), 5);
    // A list that holds one selection ends with the last row selected.
    window.list->setSelectionMode(QAbstractItemView::SingleSelection);
    window.list->clearSelection();
    QVERIFY(HandleStandardEvent(window.list, QStringLiteral("a")));
    const QModelIndexList rows = window.list->selectionModel()->selectedRows();
    QCOMPARE(rows.size(), 1);
    // Rows 0 to 4 were added, so the last one is row 4.
    QCOMPARE(rows.first().row(), 4);
  }

  void onlyTheFrontWindowActs() {
    DocumentWindow back, front;
    showInFront(&back);
    showInFront(&front);
    setState(back.line, {QStringLiteral("Hello"), 2, 0});
    const HeldModifiers command{Qt::ControlModifier};
    // back is visible but not in front, so neither the window nor its controls act on Command-W or
    // Command-a.
    QVERIFY(!HandleStandardEvent(&back, QStringLiteral("w")));
    QVERIFY(!HandleStandardEvent(back.line, QStringLiteral("a")));
    QVERIFY(!HandleStandardEvent(back.list, QStringLiteral("a")));
    QCOMPARE(describe(stateOf(back.line)), describe({QStringLiteral("Hello"), 2, 0}));
    QVERIFY(back.isVisible());

    // A global floating window in front is skipped; a floating window of the application is not.
    DocumentWindow globalFloater(Qt::Tool | Qt::WindowStaysOnTopHint);
    globalFloater.Show();
    // QTRY_COMPARE polls until the stay-on-top tool window is first in the window order; the
    // front-window lookup must still skip it.
    QTRY_COMPARE(Window::WindowAt(0), &globalFloater);
    QCOMPARE(GetFrontWindowSkippingGlobalFloaters(), &front);
    DocumentWindow floater(Qt::Tool);
    // A tool window without the stay-on-top hint does count as front; showInFront checks that.
    showInFront(&floater);

    // Command-W goes to the window handler only, and closes the front window.
    floater.hide();
    QCOMPARE(GetFrontWindowSkippingGlobalFloaters(), &front);
    // The edit field refuses Command-W, leaving it for the window.
    QVERIFY(!HandleStandardEvent(front.line, QStringLiteral("w")));
    QVERIFY(front.isVisible());
    QVERIFY(HandleStandardEvent(&front, QStringLiteral("w")));
    QVERIFY(!front.isVisible());
    // With front hidden, back becomes the front window again.
    QCOMPARE(GetFrontWindowSkippingGlobalFloaters(), &back);
  }

  void noVisibleWindow() {
    DocumentWindow window;
    window.Show();
    window.hide();
    // Showing and then hiding leaves no visible window, so there is no front window for any
    // command to act on.
    QCOMPARE(GetFrontWindowSkippingGlobalFloaters(), nullptr);
    const HeldModifiers command{Qt::ControlModifier};
    QVERIFY(!HandleStandardEvent(&window, QStringLiteral("w")));
    QVERIFY(!HandleStandardEvent(window.line, QStringLiteral("a")));
    QVERIFY(!HandleStandardEvent(window.list, QStringLiteral("a")));
    QPushButton button;
    QVERIFY(!HandleStandardEvent(&button, QStringLiteral("w")));
    // A plain widget outside any Window and a null widget are refused as well.
    QVERIFY(!HandleStandardEvent(nullptr, QStringLiteral("w")));
  }

  void keysReachKeyDownThroughTheFocusedControl() {
    // Heap-allocated and watched by QPointer, since closing it with Command-W is expected to
    // delete it.
    QPointer<DocumentWindow> window = new DocumentWindow;
    showInFront(window);
    window->line->setFocus();
    window->line->setText(QStringLiteral("Hello"));
    // The field takes what it knows itself; the rest reaches the window's KeyDown.
    QTest::keyClick(window->line, Qt::Key_B);
    QCOMPARE(window->line->text(), QStringLiteral("Hellob"));
    // A letter the field types itself never reaches KeyDown.
    QCOMPARE(window->keyDowns, 0);
    // The field does not take Ctrl-W, so it reaches the window's KeyDown and the standard handling
    // closes the window.
    QTest::keyClick(window->line, Qt::Key_W, Qt::ControlModifier);
    // The deletion is deferred, so posted deletions are run before checking that the pointer was
    // cleared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window.isNull());
  }

  void returnAndEscapeClickTheDialogButtons() {
    DocumentWindow window;
    auto* ok = new QPushButton(QStringLiteral("OK"), &window);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &window);
    ok->setDefault(true);
    window.SetCancelButton(cancel);
    int oks = 0, cancels = 0;
    connect(ok, &QPushButton::clicked, this, [&oks] { ++oks; });
    connect(cancel, &QPushButton::clicked, this, [&cancels] { ++cancels; });
    showInFront(&window);
    window.line->setFocus();
    // With no modifier held, Return clicks the default button and Escape the cancel button even
    // while the field has focus.
    QTest::keyClick(window.line, Qt::Key_Return);
    QTest::keyClick(window.line, Qt::Key_Escape);
    QCOMPARE(oks, 1);
    QCOMPARE(cancels, 1);
    // Held with Shift, Ctrl or Alt they belong to the field, not to the buttons.
    for (const Qt::KeyboardModifier modifier : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
      QTest::keyClick(window.line, Qt::Key_Return, modifier);
      QTest::keyClick(window.line, Qt::Key_Escape, modifier);
    }
    QCOMPARE(oks, 1);
    QCOMPARE(cancels, 1);
    // A disabled default button is not clicked by Return.
    ok->setEnabled(false);
    QTest::keyClick(window.line, Qt::Key_Return);
    QCOMPARE(oks, 1);
  }
};

// The generated moc file included below is needed because TestKeyCommands declares Q_OBJECT inside
// this .cpp file.
VETRANO_TEST_MAIN(TestKeyCommands)
#include "tst_keycommands.moc"
