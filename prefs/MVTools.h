#pragma once

#include <QString>

class Window;

// Window geometry kept in the preference store, one pair of keys per window postfix: the
// position (the frame's top-left on screen) and the size (the client area), each as two decimal
// integers joined by ",".
namespace MVTools {

void SetWindowPositionBasedOnPostfix(Window* w, const QString& postfix);
// A saved size is raised to the window's minimum size, but never beyond the room of the screen
// the window is on. Without a saved size (or with one that reads as 0,0) the window keeps the
// size its layout gave it, cut to the screen's room in the same way.
void SetWindowSizeBasedOnPostfix(Window* w, const QString& postfix);
// A move or resize is written to the preferences file at once, unless the same key was written
// less than the write interval ago: during a drag, when each write would hold the event loop for
// the file's sync to disk, the latest value is written once the interval is up (or at quit).
void SaveWindowPositionBasedOnPostfix(Window* w, const QString& postfix);
void SaveWindowSizeBasedOnPostfix(Window* w, const QString& postfix);

constexpr int kGeometryWriteInterval = 500;  // ms
// Tests lengthen it, to see what is held back.
void SetGeometryWriteInterval(int ms);

// Writes the geometry values still held back. Runs by itself when the interval is up and when the
// application leaves its event loop.
void FlushPendingGeometry();
int PendingGeometryCount();

}  // namespace MVTools
