#pragma once

#include "framework/MenuItem.h"

// The application's quit item: on macOS it stands in the application menu. Unless a handler is
// bound to it, choosing it quits the application.
class QuitMenuItem : public MenuItem {
  Q_OBJECT

 public:
  QuitMenuItem() : MenuItem(QAction::QuitRole) {}

 protected:
  void StandardAction() override;
};
