#pragma once

#include "framework/InternetHeaders.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class QUrl;

// What HTTPSocket puts on the wire and reads back, free of any socket.
namespace HTTPWire {

// Form fields in the order they go out.
using FormData = QList<QPair<QString, QString>>;

// A reply larger than this is refused rather than held in memory.
constexpr qsizetype MaximumReplyBytes = qsizetype(64) * 1024 * 1024;

// One name or value in application/x-www-form-urlencoded form, as the report server expects it.
QByteArray EncodeFormText(const QString& text);
// name=value pairs joined by "&".
QByteArray EncodeForm(const FormData& form);

// The HTTP/1.0 request for an http URL. Only "POST" carries the body and the content headers.
// The Host header names the port when it is not 80.
QByteArray BuildRequest(const QByteArray& method, const QUrl& url, const QByteArray& body);

// How a reply ended, against the end its head announces.
enum class Framing {
  // At its announced length or its last chunk; where the head announces no end, at the close.
  Whole,
  // The connection ended first: inside the head, short of the announced length, or before the
  // last chunk.
  Cut,
  // The announced end cannot be read: a length that is no number, lengths that disagree, a
  // chunk size that is no number, a chunk without its line end.
  Malformed,
};

struct Reply {
  int status = 0;
  InternetHeaders headers;
  // The body: chunks joined, and no more than the announced length.
  QByteArray content;
  Framing framing = Framing::Whole;
};

// Splits the bytes a server sent until it closed the connection into status, headers and body.
// Bytes that do not start with a status line are taken as a bare body with status 0.
Reply ParseReply(const QByteArray& bytes);

}  // namespace HTTPWire
