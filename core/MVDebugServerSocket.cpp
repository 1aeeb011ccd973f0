#include "core/MVDebugServerSocket.h"

#include "core/MVDebugClientSocket.h"

TCPSocket* MVDebugServerSocket::AddSocket() {
  auto* socket = new MVDebugClientSocket();
  socket->SetManager(myManager);
  return socket;
}
