#include "core/MVDebugServerSetup.h"

MVDebugServerSetup::MVDebugServerSetup() { setWindowTitle(QStringLiteral("Settings")); }

class MVDebugServerSetup* MVDebugServerSetup() { return ImplicitInstance<class MVDebugServerSetup>(); }
