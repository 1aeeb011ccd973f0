#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <memory>
#include <pugixml.hpp>

class MainDebugWindow;
class DataInspectorWindow;
class MVDebugServerSocket;
class Timer;

// The debug manager: ties the debugger's windows, the message channel and the message parser
// together. One per application.
class MVPHPDebugManager {
 public:
  MVPHPDebugManager();
  ~MVPHPDebugManager();
  MVPHPDebugManager(const MVPHPDebugManager&) = delete;
  MVPHPDebugManager& operator=(const MVPHPDebugManager&) = delete;

  void Constructor();
  void ToggleServer();
  void SetPport(int port);
  // Handles the whole text received on one connection. Never throws. Takes the bytes, so that a
  // caller that hands them over lets them go as soon as they are used.
  void processIncoming(QByteArray data);
  void PollWebApp();

  // A connection whose document outgrew the buffer bound: one row tells the user. Never throws.
  void RejectOversized(qint64 receivedBytes);

  // For what may outlive the manager (its connections, a poll's wait): it calls the manager only
  // while the reference has not expired.
  std::weak_ptr<MVPHPDebugManager> WeakReference() const { return mySelf; }

  QPointer<class MainDebugWindow> myDebugWindow;
  std::unique_ptr<MVDebugServerSocket> myServerSocket;
  int myPort = 0;
  QPointer<class DataInspectorWindow> myStateInspector;

 private:
  // The Debug Console and its poll timer: the framework's NilObjectException when gone.
  class MainDebugWindow* console() const;
  Timer* pollTimer() const;
  // The poll timer, or nullptr when it or the console is gone.
  Timer* findPollTimer() const;
  void dispatch(const QByteArray& data);
  void showMessage(const QString& message);
  void showTrace(const pugi::xml_node& root);
  void showState(const pugi::xml_node& root);

  bool myPollInFlight = false;
  // Owns nothing: it only tells the weak references whether the manager still lives.
  const std::shared_ptr<MVPHPDebugManager> mySelf{this, [](MVPHPDebugManager*) {}};
};
