#pragma once

#include "framework/ServerSocket.h"

#include <memory>

class MVPHPDebugManager;

// The active-mode listener: every connection it accepts carries one debug document.
class MVDebugServerSocket : public ServerSocket {
  Q_OBJECT

 public:
  explicit MVDebugServerSocket(QObject* parent = nullptr) : ServerSocket(parent) {}

  void SetManager(MVPHPDebugManager* manager);

 protected:
  TCPSocket* AddSocket() override;

 private:
  // Handed to every connection, which may outlive the manager.
  std::weak_ptr<MVPHPDebugManager> myManager;
};
