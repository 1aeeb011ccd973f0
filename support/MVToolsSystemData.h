#pragma once

#include <QLocale>
#include <QString>

// The system profile that a bug report may carry. Part of the module MVTools, whose window
// geometry functions live in prefs/MVTools.h.
namespace MVTools {

// The profile of this build, process and machine: six sections, each an empty line, its header,
// an empty line and its items; every line ends with the platform's line end. It reads values
// only and keeps nothing.
QString FillSystemData();

// The value in decimal with its digits grouped in threes by the locale's group separator, as in
// "12,345,678"; negatives with a leading minus sign.
QString GroupedDecimal(qint64 value, const QLocale& locale = QLocale());

}  // namespace MVTools
