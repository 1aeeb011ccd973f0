#include "framework/HTTPWire.h"

#include <QStringList>
#include <QUrl>

#include <limits>

namespace HTTPWire {

namespace {

// Escaped as %XX; every other byte but the blank goes out as it is.
constexpr QByteArrayView kEscaped("%&=,/\\][{}`~-_()*^$#!+\r\n");

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexDigit(char c) {
  if (isDigit(c))
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// The items of the comma-separated lists of every header of that name, in order.
QStringList listItems(const InternetHeaders& headers, QLatin1StringView name) {
  QStringList items;
  for (int i = 0; i < headers.Count(); ++i) {
    if (headers.Name(i).compare(name, Qt::CaseInsensitive) != 0)
      continue;
    const QStringList values = headers.Value(i).split(QLatin1Char(','));
    for (const QString& item : values)
      items << item.trimmed();
  }
  return items;
}

// The body length the head announces, -1 when it announces none; false when a length is no
// plain decimal number or two lengths disagree.
bool announcedLength(const InternetHeaders& headers, qint64& length) {
  length = -1;
  const QStringList items = listItems(headers, QLatin1StringView("Content-Length"));
  for (const QString& item : items) {
    if (item.isEmpty())
      return false;
    qint64 value = 0;
    for (const QChar c : item) {
      const char digit = c.toLatin1();
      if (!isDigit(digit) || value > (std::numeric_limits<qint64>::max() - (digit - '0')) / 10)
        return false;
      value = value * 10 + (digit - '0');
    }
    if (length >= 0 && value != length)
      return false;
    length = value;
  }
  return true;
}

// The size on a chunk's size line: hexadecimal digits, then blanks or an extension after ";",
// neither of interest. -1 when the line is no such line.
qint64 chunkSize(QByteArrayView line) {
  qint64 size = 0;
  qsizetype at = 0;
  for (; at < line.size() && hexDigit(line.at(at)) >= 0; ++at) {
    if (size > std::numeric_limits<qint64>::max() / 16)
      return -1;
    size = size * 16 + hexDigit(line.at(at));
  }
  if (at == 0)
    return -1;
  while (at < line.size() && (line.at(at) == ' ' || line.at(at) == '\t'))
    ++at;
  return at == line.size() || line.at(at) == ';' ? size : -1;
}

// Joins the chunks of a chunked body into content, as far as they came.
Framing joinChunks(QByteArrayView body, QByteArray& content) {
  content.reserve(body.size());
  qsizetype at = 0;
  for (;;) {
    const qsizetype lineEnd = body.indexOf('\n', at);
    if (lineEnd < 0)
      return Framing::Cut;
    QByteArrayView line = body.sliced(at, lineEnd - at);
    if (line.endsWith('\r'))
      line.chop(1);
    const qint64 size = chunkSize(line);
    if (size < 0)
      return Framing::Malformed;
    at = lineEnd + 1;
    // The last chunk; the trailer fields after it are of no interest.
    if (size == 0)
      return Framing::Whole;
    const qsizetype available = body.size() - at;
    if (size > available) {
      content += body.sliced(at);
      return Framing::Cut;
    }
    content += body.sliced(at, size);
    at += size;
    if (at < body.size() && body.at(at) == '\r')
      ++at;
    if (at == body.size())
      return Framing::Cut;
    if (body.at(at) != '\n')
      return Framing::Malformed;
    ++at;
  }
}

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
  qsizetype bodyStart = -1;
  bool statusLine = true;
  while (lineStart < bytes.size()) {
    qsizetype lineEnd = bytes.indexOf('\n', lineStart);
    const bool ended = lineEnd >= 0;
    if (!ended)
      lineEnd = bytes.size();
    QByteArrayView line(bytes.constData() + lineStart, lineEnd - lineStart);
    if (line.endsWith('\r'))
      line.chop(1);
    lineStart = ended ? lineEnd + 1 : lineEnd;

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
      if (ended)
        bodyStart = lineStart;
      break;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0)
      continue;
    reply.headers.AppendHeader(QString::fromLatin1(line.first(colon)).trimmed(),
                               QString::fromLatin1(line.sliced(colon + 1)).trimmed());
  }
  // The head's last line, or the empty line after it, never came.
  if (bodyStart < 0) {
    reply.framing = Framing::Cut;
    return reply;
  }

  // A transfer coding decides the end over any length. A body in another coding is kept as it
  // came, up to the close.
  const QStringList codings = listItems(reply.headers, QLatin1StringView("Transfer-Encoding"));
  if (!codings.isEmpty()) {
    if (codings.last().compare(QLatin1StringView("chunked"), Qt::CaseInsensitive) == 0)
      reply.framing = joinChunks(QByteArrayView(bytes).sliced(bodyStart), reply.content);
    else
      reply.content = bytes.mid(bodyStart);
    return reply;
  }
  qint64 length = -1;
  if (!announcedLength(reply.headers, length)) {
    reply.framing = Framing::Malformed;
    return reply;
  }
  // Bytes beyond the announced length are no part of the reply.
  reply.content = length < 0 ? bytes.mid(bodyStart) : bytes.mid(bodyStart, length);
  if (length > reply.content.size())
    reply.framing = Framing::Cut;
  return reply;
}

}  // namespace HTTPWire
