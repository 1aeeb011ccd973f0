/*
 * Starts the real application's debug listener for the channel benchmarks. It gets a loopback port
 * from the system, stores it and the active mode in the preferences, then presses the console's
 * listen switch.
 */
#include "ChannelBench.h"

#include "core/MVPHPDebugManager.h"
#include "core/MainDebugWindow.h"
#include "prefs/MVPreferences.h"
#include "shell/App.h"

#include <QTcpServer>
#include <cstdio>

namespace ChannelBench {

quint16 freeLoopbackPort() {
  QTcpServer probe;
  // Port 0 lets the system choose. The probe closes when the function returns, so the port is free
  // again.
  probe.listen(QHostAddress::LocalHost);
  return probe.serverPort();
}

quint16 startListening() {
  const quint16 port = freeLoopbackPort();
  App()->thePreferences->SetProperty(kPrefDebugMode, QStringLiteral("a"));
  App()->thePreferences->SetProperty(kPrefActiveListenPort, QString::number(port));
  MainDebugWindow()->toogleListenButton_MouseDown();
  // The listener counts as started only if the manager now holds a server socket.
  if (App()->thePHPDebugManager->myServerSocket)
    return port;
  std::fprintf(stderr, "the listener did not start on port %u\n", port);
  return 0;
}

}  // namespace ChannelBench
