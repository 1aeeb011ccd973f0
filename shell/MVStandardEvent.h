#pragma once

#include <QString>

class Listbox;
class QLineEdit;
class QObject;
class QPlainTextEdit;
class Window;

// The platform's common Command-key behaviour for windows, edit fields and list boxes. A
// window's KeyDown hands the key here with the object that should act and returns the result.
namespace MVStandardEvent {

// Key command codes; NoCommand when the key is none of them.
enum KeyCommand {
  NoCommand = -1,
  Delete = 6,
  Copy = 50,
  Cut = 51,
  Paste = 52,
  CaretToEndDown = 100,
  CaretToStartLeft = 101,
  CaretToEndRight = 102,
  CaretToStartUp = 103,
  SelectToEndDown = 200,
  SelectToStartLeft = 201,
  SelectToEndRight = 202,
  SelectToStartUp = 204,
  CommandForwardDelete = 210,
  SelectAll = 220,
  CloseWindow = 300,
  Escape = 301,
  Minimize = 303,
};

// The command of a key under the modifier keys held at the moment of the call.
int GetKeyCmd(const QString& key);

// The frontmost visible window that is not a global floating window; nullptr when none.
Window* GetFrontWindowSkippingGlobalFloaters();

// Dispatches by the kind of o: a Window, an edit field (QLineEdit, QPlainTextEdit) or a Listbox.
// True when the key was handled; any other object gives False.
bool HandleStandardEvent(QObject* o, const QString& key);

// Each acts only when its window is the front window, and returns True when it acted.
bool HandleStandardWindowEvent(Window* w, const QString& key);
bool HandleStandardEditFieldEvent(QLineEdit* f, const QString& key);
bool HandleStandardEditFieldEvent(QPlainTextEdit* f, const QString& key);
bool HandleStandardListboxEvent(Listbox* l, const QString& key);

}  // namespace MVStandardEvent
