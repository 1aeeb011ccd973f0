/*
 * The constructor only builds the object; the file is read by a separate Constructor call.
 */
#include "prefs/MVAppPreferences.h"

MVAppPreferences::MVAppPreferences() = default;
