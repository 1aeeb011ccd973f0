#pragma once

#include "prefs/MVPreferences.h"

// The type of the preferences dialog's store object; it behaves exactly as MVPreferences.
class MVAppPreferences : public MVPreferences {
 public:
  MVAppPreferences();
};
