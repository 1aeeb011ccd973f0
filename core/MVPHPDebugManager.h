#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <memory>

class MainDebugWindow;
class DataInspectorWindow;
class MVDebugServerSocket;

// The debug manager: ties the debugger's windows, the message channel and the message parser
// together. One per application.
class MVPHPDebugManager {
 public:
  MVPHPDebugManager();
  ~MVPHPDebugManager();

  void Constructor();
  void ToggleServer();
  void SetPport(int port);
  // Handles the whole text received on one connection. Never throws.
  void processIncoming(const QByteArray& data);
  void PollWebApp();

  // A connection whose document outgrew the buffer bound: one row tells the user.
  void RejectOversized(qint64 receivedBytes);

  QPointer<class MainDebugWindow> myDebugWindow;
  std::unique_ptr<MVDebugServerSocket> myServerSocket;
  int myPort = 0;
  QPointer<class DataInspectorWindow> myStateInspector;
};
