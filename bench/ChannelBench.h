#pragma once

#include <QtGlobal>

// Shared by the benchmarks of the debug channel, which run the real application offscreen.
namespace ChannelBench {

// A port on 127.0.0.1 that nothing listens on right now.
quint16 freeLoopbackPort();

// Switches the debugger on in active mode, through the console's switch, on a free loopback
// port; returns the port, or 0 (after saying why on stderr) when the listener did not start.
quint16 startListening();

}  // namespace ChannelBench
