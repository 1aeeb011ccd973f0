#include "framework/Keyboard.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace Keyboard {

namespace {

QString character(char16_t code) { return QString(QChar(code)); }

}  // namespace

QString KeyString(const QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Enter:
      return character(kEnter);
    case Qt::Key_Backspace:
      return character(kBackspace);
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return character(kTab);
    case Qt::Key_Return:
      return character(kReturn);
    case Qt::Key_Escape:
      return character(kEscape);
    case Qt::Key_Left:
      return character(kLeftArrow);
    case Qt::Key_Right:
      return character(kRightArrow);
    case Qt::Key_Up:
      return character(kUpArrow);
    case Qt::Key_Down:
      return character(kDownArrow);
    case Qt::Key_Delete:
      return character(kForwardDelete);
    default:
      break;
  }
  // With Ctrl held, some platforms report a control character as the text: the key decides.
  if (event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z) {
    const QChar letter(u'a' + (event.key() - Qt::Key_A));
    return QString(event.modifiers() & Qt::ShiftModifier ? letter.toUpper() : letter);
  }
  const QString text = event.text();
  if (!text.isEmpty() && text.at(0).isPrint())
    return text;
  return {};
}

// Qt reports the Command key of macOS as the Control modifier, like Ctrl elsewhere.
bool CommandKey() { return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier; }

bool ShiftKey() { return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier; }

}  // namespace Keyboard
