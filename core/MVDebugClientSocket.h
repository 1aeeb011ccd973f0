#pragma once

#include "framework/TCPSocket.h"

#include <QByteArray>
#include <memory>
#include <utility>

class MVPHPDebugManager;

// One connection of the active-mode channel: collects one debug document, hands it to the
// manager, answers "ok" and closes.
class MVDebugClientSocket : public TCPSocket {
 public:
  // No single document may hold more than this; memory stays bounded whatever a peer sends.
  static constexpr qsizetype MaximumMessageBytes = qsizetype(64) * 1024 * 1024;
  // A connection that has not completed its document this long after it opened is processed as
  // it stands, however it trickles.
  static int TimeLimitMilliseconds;

  MVDebugClientSocket();

  void SetManager(std::weak_ptr<MVPHPDebugManager> manager) { myManager = std::move(manager); }

 protected:
  void DataAvailable() override;
  void Error() override;

 private:
  void answer();

  // The connection may outlive its manager: once the manager is gone, the connection ends at its
  // next event without calling it and without an answer, as nothing took its text.
  std::weak_ptr<MVPHPDebugManager> myManager;
  QByteArray myData;
};
