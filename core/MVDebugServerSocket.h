#pragma once

#include "framework/ServerSocket.h"

class MVPHPDebugManager;

// The active-mode listener: every connection it accepts carries one debug document.
class MVDebugServerSocket : public ServerSocket {
  Q_OBJECT

 public:
  explicit MVDebugServerSocket(QObject* parent = nullptr) : ServerSocket(parent) {}

  void SetManager(MVPHPDebugManager* manager) { myManager = manager; }

 protected:
  TCPSocket* AddSocket() override;

 private:
  MVPHPDebugManager* myManager = nullptr;
};
