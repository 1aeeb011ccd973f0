// Replies from a web server: status line, headers and body must come apart without a crash and
// within the bytes received, and a body sent with a length or in chunks must come back whole
// exactly when all of it came.
#include "framework/HTTPWire.h"

#include <QByteArray>
#include <QHashFunctions>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition) {
  if (!condition)
    std::abort();
}

using HTTPWire::Framing;

// The input as it came from a server.
void parseAsReply(const QByteArray& bytes) {
  const HTTPWire::Reply reply = HTTPWire::ParseReply(bytes);
  require(reply.status >= 0 && reply.status <= 999 && reply.content.size() <= bytes.size());
  qsizetype headerBytes = 0;
  bool chunked = false;
  for (int i = 0; i < reply.headers.Count(); ++i) {
    headerBytes += reply.headers.Name(i).size() + reply.headers.Value(i).size();
    chunked = chunked || reply.headers.Value(i).contains(QLatin1String("chunked"), Qt::CaseInsensitive);
  }
  // Only joined chunks are not a piece of what came.
  if (!chunked)
    require(bytes.contains(reply.content));
  require(headerBytes <= bytes.size());
  (void)reply.headers.Source();
}

// The input as the body of a reply with its length, sent whole, with more after it, and cut.
void sendWithLength(const QByteArray& body) {
  const QByteArray head = "HTTP/1.0 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
  HTTPWire::Reply reply = HTTPWire::ParseReply(head + body);
  require(reply.framing == Framing::Whole && reply.content == body);
  reply = HTTPWire::ParseReply(head + body + body.left(7));
  require(reply.framing == Framing::Whole && reply.content == body);
  if (!body.isEmpty()) {
    reply = HTTPWire::ParseReply(head + body.chopped(1));
    require(reply.framing == Framing::Cut && reply.content == body.chopped(1));
  }
}

// The input as the body of a chunked reply, in chunks whose sizes its own bytes choose; whole,
// and cut anywhere before the last chunk's line has ended.
void sendInChunks(const QByteArray& body) {
  QByteArray encoded;
  for (qsizetype at = 0; at < body.size();) {
    const qsizetype size = std::min<qsizetype>(1 + uchar(body.at(at)) % 16, body.size() - at);
    encoded += QByteArray::number(size, 16) + "\r\n" + body.mid(at, size) + "\r\n";
    at += size;
  }
  encoded += "0\r\n\r\n";
  const QByteArray head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  HTTPWire::Reply reply = HTTPWire::ParseReply(head + encoded);
  require(reply.framing == Framing::Whole && reply.content == body);
  const qsizetype cutAt = qsizetype(qHash(body) % size_t(encoded.size() - 2));
  reply = HTTPWire::ParseReply(head + encoded.left(cutAt));
  require(reply.framing == Framing::Cut && body.startsWith(reply.content));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  parseAsReply(bytes);
  sendWithLength(bytes);
  sendInChunks(bytes);
  return 0;
}
