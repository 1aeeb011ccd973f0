#pragma once

#include <QString>

class Window;

// Window geometry kept in the preference store, one pair of keys per window postfix.
namespace MVTools {

void SetWindowPositionBasedOnPostfix(Window* w, const QString& postfix);
void SetWindowSizeBasedOnPostfix(Window* w, const QString& postfix);
void SaveWindowPositionBasedOnPostfix(Window* w, const QString& postfix);
void SaveWindowSizeBasedOnPostfix(Window* w, const QString& postfix);

}  // namespace MVTools
