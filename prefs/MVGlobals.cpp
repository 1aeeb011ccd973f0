/*
 * Holds the dialog's preference store and the out-of-memory report. Init must run before anything
 * uses thePreferences.
 */
#include "prefs/MVGlobals.h"

#include "shell/TraceWindow.h"

namespace MVGlobals {

std::unique_ptr<MVAppPreferences> thePreferences;

void Init() {
  thePreferences = std::make_unique<MVAppPreferences>();
  // Reads the file into memory, or writes it when it is missing.
  thePreferences->Constructor();
}

void ReportNoMemory(const QString& location) {
  TraceWindow()->ShowError(QStringLiteral("The application failed to request new memory from your system."),
                           location);
}

}  // namespace MVGlobals
