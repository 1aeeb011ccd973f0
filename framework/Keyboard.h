#pragma once

#include <QString>

class QKeyEvent;

// The keyboard as the application reads it: keys as the framework's key strings, and the live
// state of the modifier keys.
namespace Keyboard {

// Character codes of the special keys in key strings.
constexpr char16_t kEnter = 3;
constexpr char16_t kBackspace = 8;
constexpr char16_t kTab = 9;
constexpr char16_t kReturn = 13;
constexpr char16_t kEscape = 27;
constexpr char16_t kLeftArrow = 28;
constexpr char16_t kRightArrow = 29;
constexpr char16_t kUpArrow = 30;
constexpr char16_t kDownArrow = 31;
constexpr char16_t kForwardDelete = 127;

// The key of a key press as one character: a letter as typed, lower-case unless Shift is down;
// the special keys as their codes above; other keys as the text they type. Empty for a key
// that types nothing (a modifier key alone, a function key).
QString KeyString(const QKeyEvent& event);

// The Command key (Ctrl on Linux and Windows) and the Shift key, as they are held now.
bool CommandKey();
bool ShiftKey();

}  // namespace Keyboard
