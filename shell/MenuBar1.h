#pragma once

#include "framework/MenuBar.h"

// The application's one menu bar: File, Window, Edit and Help, in that order. The application
// and the Debug Console show the same tree.
class MenuBar1 : public MenuBar {
  Q_OBJECT

 public:
  MenuBar1();
};

// The one menu bar of the process, built on the first call.
class MenuBar1* MenuBar1();

// The separator after "Select All", looked up by name in the application's menu bar; nullptr
// when there is no such item (any more).
MenuItem* EditSeparator2();
