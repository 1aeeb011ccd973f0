#include "core/MVDebugClientSocket.h"

#include "core/MVPHPDebugManager.h"

#include <QByteArrayView>
#include <utility>

int MVDebugClientSocket::TimeLimitMilliseconds = 30000;

namespace {
constexpr QByteArrayView kEndTag("</debug>");
}

MVDebugClientSocket::MVDebugClientSocket() { SetTimeLimit(TimeLimitMilliseconds); }

void MVDebugClientSocket::DataAvailable() {
  const std::shared_ptr<MVPHPDebugManager> manager = myManager.lock();
  if (!manager) {
    Close();
    return;
  }
  // The end tag may straddle two reads: search only the new bytes and the few before them.
  const qsizetype searchFrom = qMax<qsizetype>(0, myData.size() - (kEndTag.size() - 1));
  myData.append(ReadAll());

  if (myData.size() > MaximumMessageBytes) {
    const qint64 received = myData.size();
    myData.clear();
    myData.squeeze();
    manager->RejectOversized(received);
    answer();
    return;
  }
  if (myData.indexOf(kEndTag, searchFrom) >= 0) {
    manager->processIncoming(std::exchange(myData, QByteArray()));
    answer();
  }
}

// The document is handed over, not copied: the manager frees it as soon as it has made its text.
void MVDebugClientSocket::Error() {
  const std::shared_ptr<MVPHPDebugManager> manager = myManager.lock();
  if (!manager) {
    Close();
    return;
  }
  manager->processIncoming(std::exchange(myData, QByteArray()));
  answer();
}

void MVDebugClientSocket::answer() {
  Write(QByteArrayLiteral("ok"));
  Close();
}
