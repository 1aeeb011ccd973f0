#pragma once

#include "prefs/MVAppPreferences.h"

#include <QString>
#include <memory>

namespace MVGlobals {

// The second store object on the preferences file; only the preferences dialog uses it.
extern std::unique_ptr<MVAppPreferences> thePreferences;

// Creates and loads thePreferences. Called once at start-up, after the application's own store.
void Init();

// Reports in the fatal-error window that an object could not be created at location.
void ReportNoMemory(const QString& location);

}  // namespace MVGlobals
