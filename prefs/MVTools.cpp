#include "prefs/MVTools.h"

#include "framework/Window.h"

// Geometry is not persisted yet: windows open at their layout place and size.
namespace MVTools {

void SetWindowPositionBasedOnPostfix(Window* w, const QString& postfix) {
  Q_UNUSED(w);
  Q_UNUSED(postfix);
}

void SetWindowSizeBasedOnPostfix(Window* w, const QString& postfix) {
  Q_UNUSED(w);
  Q_UNUSED(postfix);
}

void SaveWindowPositionBasedOnPostfix(Window* w, const QString& postfix) {
  Q_UNUSED(w);
  Q_UNUSED(postfix);
}

void SaveWindowSizeBasedOnPostfix(Window* w, const QString& postfix) {
  Q_UNUSED(w);
  Q_UNUSED(postfix);
}

}  // namespace MVTools
