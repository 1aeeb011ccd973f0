// Replies from a web server: status line, headers and body must come apart without a crash and
// within the bytes received.
#include "framework/HTTPWire.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  const HTTPWire::Reply reply = HTTPWire::ParseReply(bytes);
  if (reply.status < 0 || reply.status > 999 || reply.content.size() > bytes.size() ||
      !bytes.endsWith(reply.content))
    std::abort();
  qsizetype headerBytes = 0;
  for (int i = 0; i < reply.headers.Count(); ++i)
    headerBytes += reply.headers.Name(i).size() + reply.headers.Value(i).size();
  if (headerBytes > bytes.size())
    std::abort();
  (void)reply.headers.Value(QStringLiteral("Content-Type"));
  (void)reply.headers.Source();
  return 0;
}
