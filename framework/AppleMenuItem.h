#pragma once

#include "framework/MenuItem.h"

// An item that macOS shows in the application menu instead of the menu that holds it; the one
// whose caption begins with "About" becomes that menu's About item.
class AppleMenuItem : public MenuItem {
  Q_OBJECT

 public:
  AppleMenuItem() : MenuItem(QAction::ApplicationSpecificRole) {}
};
