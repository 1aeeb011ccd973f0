#include "framework/HTTPWire.h"

#include <QUrl>

namespace HTTPWire {

namespace {

// Escaped as %XX; every other byte but the blank goes out as it is.
constexpr QByteArrayView kEscaped("%&=,/\\][{}`~-_()*^$#!+\r\n");

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

QByteArray EncodeFormText(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  QByteArray encoded;
  encoded.reserve(bytes.size());
  for (const char c : bytes) {
    if (kEscaped.contains(c)) {
      encoded += '%';
      encoded += QByteArray::number(uchar(c), 16).toUpper().rightJustified(2, '0');
    } else if (c == ' ') {
      encoded += '+';
    } else {
      encoded += c;
    }
  }
  return encoded;
}

QByteArray EncodeForm(const FormData& form) {
  QByteArray body;
  for (const auto& field : form) {
    if (!body.isEmpty())
      body += '&';
    body += EncodeFormText(field.first) + '=' + EncodeFormText(field.second);
  }
  return body;
}

QByteArray BuildRequest(const QByteArray& method, const QUrl& url, const QByteArray& body) {
  // Fully encoded parts cannot carry a line break into the request head.
  QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
  if (target.isEmpty())
    target = "/";
  if (url.hasQuery())
    target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
  QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
  if (host.contains(':'))
    host = '[' + host + ']';
  // A server with several virtual hosts tells them apart by the port too.
  const int port = url.port(80);
  if (port != 80)
    host += ':' + QByteArray::number(port);

  QByteArray request = method + ' ' + target + " HTTP/1.0\r\n";
  request += "Accept: */*\r\n";
  request += "Accept-Language: en\r\n";
  request += "Host: " + host + "\r\n";
  const bool withBody = method == "POST";
  if (withBody) {
    request += "Content-type: application/x-www-form-urlencoded\r\n";
    request += "Content-length: " + QByteArray::number(body.size()) + "\r\n";
  }
  request += "\r\n";
  if (withBody)
    request += body;
  return request;
}

Reply ParseReply(const QByteArray& bytes) {
  Reply reply;
  if (!bytes.startsWith("HTTP/")) {
    reply.content = bytes;
    return reply;
  }

  // Lines end in CR LF, or in a bare LF from careless servers.
  qsizetype lineStart = 0;
  bool statusLine = true;
  while (lineStart < bytes.size()) {
    qsizetype lineEnd = bytes.indexOf('\n', lineStart);
    const qsizetype next = lineEnd < 0 ? bytes.size() : lineEnd + 1;
    if (lineEnd < 0)
      lineEnd = bytes.size();
    QByteArrayView line(bytes.constData() + lineStart, lineEnd - lineStart);
    if (line.endsWith('\r'))
      line.chop(1);
    lineStart = next;

    if (statusLine) {
      statusLine = false;
      qsizetype i = line.indexOf(' ');
      if (i < 0)
        continue;
      while (i < line.size() && line.at(i) == ' ')
        ++i;
      int status = 0;
      for (int digits = 0; digits < 3 && i < line.size() && isDigit(line.at(i)); ++digits, ++i)
        status = status * 10 + (line.at(i) - '0');
      reply.status = status;
      continue;
    }
    if (line.isEmpty()) {
      reply.content = bytes.mid(lineStart);
      return reply;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0)
      continue;
    reply.headers.AppendHeader(QString::fromLatin1(line.first(colon)).trimmed(),
                               QString::fromLatin1(line.sliced(colon + 1)).trimmed());
  }
  return reply;
}

}  // namespace HTTPWire
