#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <memory>
#include <pugixml.hpp>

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
  // Handles the whole text received on one connection. Never throws. Takes the bytes, so that a
  // caller that hands them over lets them go as soon as they are used.
  void processIncoming(QByteArray data);
  void PollWebApp();

  // A connection whose document outgrew the buffer bound: one row tells the user.
  void RejectOversized(qint64 receivedBytes);

  QPointer<class MainDebugWindow> myDebugWindow;
  std::unique_ptr<MVDebugServerSocket> myServerSocket;
  int myPort = 0;
  QPointer<class DataInspectorWindow> myStateInspector;

 private:
  class MainDebugWindow* console() const;
  void dispatch(const QByteArray& data);
  void showMessage(const QString& message);
  void showTrace(const pugi::xml_node& root);
  void showState(const pugi::xml_node& root);

  bool myPollInFlight = false;
};
