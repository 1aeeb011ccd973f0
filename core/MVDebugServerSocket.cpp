/*
 * Gives each accepted connection an MVDebugClientSocket holding a weak reference to the manager,
 * empty when SetManager received null.
 */
#include "core/MVDebugServerSocket.h"

#include "core/MVDebugClientSocket.h"
#include "core/MVPHPDebugManager.h"

void MVDebugServerSocket::SetManager(MVPHPDebugManager* manager) {
  myManager = manager ? manager->WeakReference() : std::weak_ptr<MVPHPDebugManager>();
}

TCPSocket* MVDebugServerSocket::AddSocket() {
  auto* socket = new MVDebugClientSocket();
  socket->SetManager(myManager);
  return socket;
}
