#pragma once

#include <QColor>

// The stripes that the Debug Console, the Data Inspector and the Debug Browser share: a row's
// background follows its index alone, whatever the row holds.
namespace ListStripes {

inline QColor BackgroundOf(int row) { return row % 2 == 1 ? QColor(0xE1, 0xEB, 0xFF) : QColor(0xFF, 0xFF, 0xFF); }

}  // namespace ListStripes
