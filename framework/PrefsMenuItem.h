#pragma once

#include "framework/MenuItem.h"

// The preferences item: macOS shows it in the application menu.
class PrefsMenuItem : public MenuItem {
  Q_OBJECT

 public:
  PrefsMenuItem() : MenuItem(QAction::PreferencesRole) {}
};
