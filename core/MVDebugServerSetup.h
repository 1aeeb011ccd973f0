#pragma once

#include "framework/Window.h"

// The Settings window of the debugger's connection.
class MVDebugServerSetup : public Window {
  Q_OBJECT

 public:
  MVDebugServerSetup();
};

class MVDebugServerSetup* MVDebugServerSetup();
