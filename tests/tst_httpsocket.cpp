#include "TestSupport.h"

#include "framework/HTTPSocket.h"
#include "framework/HTTPWire.h"

#include "LoopbackServer.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace {

// HTTP/1.0 reply with no Content-Length, so the parser takes "hello body" as running up to the
// close of the connection, as the "no length" row of replyBodyEnd expects.
const QByteArray kOkReply = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nhello body";

}  // namespace

// Each private slot is a test, and a slot named X_data fills the table that QtTest runs X over,
// once per row.
class TestHTTPSocket : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void formEncoding_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("encoded");
    // The hyphen becomes %2D and the blank becomes '+', so this 16-character name encodes to 18
    // bytes.
    QTest::newRow("field name") << "App-Long Version" << QByteArray("App%2DLong+Version");
    QTest::newRow("hyphen") << "Client-Email" << QByteArray("Client%2DEmail");
    // Every character of this set, '-', '_' and '*' included, is expected as %XX with upper-case
    // hex, in the order given; CR LF become %0D%0A.
    QTest::newRow("the escaped set in order")
        << QStringLiteral("%&=,/\\][{}`~-_()*^$#!+\r\n")
        << QByteArray("%25%26%3D%2C%2F%5C%5D%5B%7B%7D%60%7E%2D%5F%28%29%2A%5E%24%23%21%2B%0D%0A");
    // The '%' of a sequence that already looks like an escape is itself escaped, so "5%2B" becomes
    // "5%252B" and decodes back to the literal text, not to "5+".
    QTest::newRow("percent not escaped twice") << "100% & 5%2B" << QByteArray("100%25+%26+5%252B");
    // Each blank becomes its own '+', so two blanks give "++", while a literal '+' must be %2B to
    // stay apart from a blank.
    QTest::newRow("plus and blank") << "a b+c  d" << QByteArray("a+b%2Bc++d");
    // Punctuation outside the escaped set, quotes, angle brackets, the pipe and even a tab, passes
    // through unchanged, and the percent decoder leaves them alone as well, so the round trip
    // still holds.
    QTest::newRow("left as they are")
        << QStringLiteral("a.b:c;d?e@f'g\"h<i>j|k\tl") << QByteArray("a.b:c;d?e@f'g\"h<i>j|k\tl");
    // Non-ASCII characters come out as their raw UTF-8 bytes, not as escapes; only the blank is
    // rewritten, to '+'.
    QTest::newRow("non-ASCII as UTF-8 bytes")
        << QStringLiteral("Gr\u00FC\u00DFe \u20AC") << QByteArray("Gr\xC3\xBC\xC3\x9F" "e+\xE2\x82\xAC");
    // A null QString encodes to an empty array, and the decoded empty string compares equal to the
    // null one.
    QTest::newRow("empty") << QString() << QByteArray();
  }

  void formEncoding() {
    QFETCH(QString, text);
    QFETCH(QByteArray, encoded);
    QCOMPARE(HTTPWire::EncodeFormText(text), encoded);
    // A standard form decoder gets the text back.
    QByteArray decoded = encoded;
    // Turning '+' back into a blank before percent-decoding mirrors form decoding; this holds only
    // because a literal '+' was sent as %2B, so every '+' left in the output came from a blank.
    decoded.replace('+', ' ');
    QCOMPARE(QUrl::fromPercentEncoding(decoded), text);
  }

  void formPairs() {
    // An empty list yields no bytes at all, not a lone '=' or '&'.
    QCOMPARE(HTTPWire::EncodeForm({}), QByteArray());
    QCOMPARE(HTTPWire::EncodeForm({{"secret", "quib"}}), QByteArray("secret=quib"));
    // Names and values are encoded alike, so '=' and '&' inside them are escaped and the
    // separators stay unambiguous; an empty value gives "a=", an empty name gives "=v", and pairs
    // keep their order.
    QCOMPARE(HTTPWire::EncodeForm({{"b=1", "x&y"}, {"a", ""}, {"", "v"}}),
             QByteArray("b%3D1=x%26y&a=&=v"));
  }

  void requestTarget_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArray>("requestLine");
    QTest::addColumn<QByteArray>("host");
    QTest::newRow("no path") << "http://example.org" << QByteArray("GET / HTTP/1.0") << QByteArray("example.org");
    // The fragment is not sent, the query is kept, and the non-default port appears in Host but
    // not in the request line.
    QTest::newRow("path and query on another port")
        << "http://example.org:8080/dir/ZORorirovi.inc.php?x=1&y=2#frag"
        << QByteArray("GET /dir/ZORorirovi.inc.php?x=1&y=2 HTTP/1.0") << QByteArray("example.org:8080");
    // A port of 80 written out is dropped from Host, giving the same head as the no-port form.
    QTest::newRow("port 80 named") << "http://example.org:80/x" << QByteArray("GET /x HTTP/1.0") << QByteArray("example.org");
    // The blank is escaped to %20 and the CR LF already escaped in the URL stay as %0D%0A, so the
    // request line stays one line and no extra header line appears in the head.
    QTest::newRow("blank and line break stay out of the head")
        << "http://example.org/a b%0D%0AX-Evil: 1" << QByteArray("GET /a%20b%0D%0AX-Evil:%201 HTTP/1.0")
        << QByteArray("example.org");
    // IPv6 hosts keep their brackets in Host, and a port goes after the closing bracket, as the
    // next row shows.
    QTest::newRow("IPv6 host") << "http://[::1]/" << QByteArray("GET / HTTP/1.0") << QByteArray("[::1]");
    QTest::newRow("IPv6 host and port") << "http://[::1]:81/" << QByteArray("GET / HTTP/1.0") << QByteArray("[::1]:81");
  }

  void requestTarget() {
    QFETCH(QString, url);
    QFETCH(QByteArray, requestLine);
    QFETCH(QByteArray, host);
    // The third argument appears nowhere in the expected bytes: a GET is built with no body and no
    // Content-type.
    const QByteArray request = HTTPWire::BuildRequest("GET", QUrl(url), "ignored");
    // Every GET head is expected as HTTP/1.0 with a fixed Accept and Accept-Language, Host last,
    // and a blank line ending it.
    QCOMPARE(request, requestLine + "\r\nAccept: */*\r\nAccept-Language: en\r\nHost: " + host + "\r\n\r\n");
  }

  void replyParsing_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("framing");
    // Framing is stored as int because the column is declared int; Whole means the body ended
    // where its framing says, Cut means the bytes stopped first.
    const int whole = int(HTTPWire::Framing::Whole);
    const int cut = int(HTTPWire::Framing::Cut);
    // Header values are trimmed at both ends but keep inner blanks and later colons, so "X-A:  b :
    // c " yields "b : c"; the body's trailing CR LF belongs to the content.
    QTest::newRow("ordinary") << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nX-A:  b : c \r\n\r\n<x/>\r\n")
                              << 200 << QStringList{"Content-Type=text/xml", "X-A=b : c"} << QByteArray("<x/>\r\n")
                              << whole;
    // A bare LF is accepted as a line end, and an empty LF line ends the head.
    QTest::newRow("bare line feeds") << QByteArray("HTTP/1.0 404 Not Found\nA: 1\n\nbody")
                                     << 404 << QStringList{"A=1"} << QByteArray("body") << whole;
    // Only the first empty line ends the head; the CR LF pairs after it are body.
    QTest::newRow("body keeps its blank lines") << QByteArray("HTTP/1.0 200 OK\r\n\r\n\r\n\r\nx")
                                                << 200 << QStringList{} << QByteArray("\r\n\r\nx") << whole;
    // Without an HTTP status line the status is 0, no headers are read, and the whole input, blank
    // line included, comes back as content.
    QTest::newRow("no status line") << QByteArray("just text\r\n\r\nmore") << 0 << QStringList{}
                                    << QByteArray("just text\r\n\r\nmore") << whole;
    // When the head never reaches its empty line, the status and headers read so far are still
    // returned, with empty content and Cut framing.
    QTest::newRow("head never ends") << QByteArray("HTTP/1.0 500 Oops\r\nA: 1") << 500 << QStringList{"A=1"}
                                     << QByteArray() << cut;
    // A final CR without its LF does not end the head, so this is Cut as well.
    QTest::newRow("head ends in a lone CR") << QByteArray("HTTP/1.0 200 OK\r\nA: 1\r\n\r") << 200
                                            << QStringList{"A=1"} << QByteArray() << cut;
    // A status that is not a number gives 0, yet the head is still parsed and the body after it
    // kept.
    QTest::newRow("status not a number") << QByteArray("HTTP/1.0 abc\r\n\r\nx") << 0 << QStringList{}
                                         << QByteArray("x") << whole;
    // The version alone with no line end gives status 0 and Cut.
    QTest::newRow("status line alone") << QByteArray("HTTP/1.0") << 0 << QStringList{} << QByteArray() << cut;
    // An overlong digit run is clamped to 999 rather than overflowing or failing.
    QTest::newRow("long status digits") << QByteArray("HTTP/1.0 99999999999\r\n\r\n") << 999 << QStringList{}
                                        << QByteArray() << whole;
    // A line with no colon and a line whose name is empty are both skipped; "B:2", with no blank
    // after the colon, is still read.
    QTest::newRow("lines without colon skipped") << QByteArray("HTTP/1.0 204 No\r\nnonsense\r\n: empty\r\nB:2\r\n\r\n")
                                                 << 204 << QStringList{"B=2"} << QByteArray() << whole;
    // Empty input counts as Whole with status 0, unlike the unfinished heads above.
    QTest::newRow("empty") << QByteArray() << 0 << QStringList{} << QByteArray() << whole;
  }

  void replyParsing() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QFETCH(QStringList, headers);
    QFETCH(QByteArray, content);
    const HTTPWire::Reply reply = HTTPWire::ParseReply(bytes);
    QCOMPARE(reply.status, status);
    QStringList got;
    // Headers are flattened into "Name=Value" strings so that order and duplicates are compared in
    // one QCOMPARE.
    for (int i = 0; i < reply.headers.Count(); ++i)
      got << reply.headers.Name(i) + '=' + reply.headers.Value(i);
    QCOMPARE(got, headers);
    QCOMPARE(reply.content, content);
    // QTEST fetches the expected framing from its column by name, so it needs no QFETCH.
    QTEST(int(reply.framing), "framing");
  }

  // Where the body ends: at the announced length, at the last chunk, or, announced nothing, at
  // the close.
  void replyBodyEnd_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("framing");
    const int whole = int(HTTPWire::Framing::Whole);
    const int cut = int(HTTPWire::Framing::Cut);
    const int malformed = int(HTTPWire::Framing::Malformed);
    const QByteArray chunked = "Transfer-Encoding: chunked\r\n";

    // With no Content-Length and no chunked coding, the body runs to the end of the bytes and is
    // Whole.
    QTest::newRow("no length") << QByteArray() << QByteArray("abc") << QByteArray("abc") << whole;
    QTest::newRow("length exact") << QByteArray("Content-Length: 3\r\n") << QByteArray("abc") << QByteArray("abc") << whole;
    // A length longer than the bytes keeps what arrived but marks it Cut.
    QTest::newRow("length, body short") << QByteArray("Content-Length: 4\r\n") << QByteArray("abc") << QByteArray("abc")
                                        << cut;
    QTest::newRow("length, no body") << QByteArray("Content-Length: 1\r\n") << QByteArray() << QByteArray() << cut;
    // Bytes past the announced length are dropped: with length 2, "abc" yields "ab".
    QTest::newRow("length, more sent") << QByteArray("Content-Length: 2\r\n") << QByteArray("abc") << QByteArray("ab")
                                       << whole;
    QTest::newRow("length 0, more sent") << QByteArray("Content-Length: 0\r\n") << QByteArray("abc") << QByteArray()
                                         << whole;
    // The name is matched without regard to case, and the value is trimmed with leading zeros
    // allowed: "003" is 3, so the fourth byte is dropped.
    QTest::newRow("name in any case, leading zeros") << QByteArray("content-LENGTH:  003 \r\n") << QByteArray("abcd")
                                                     << QByteArray("abc") << whole;
    // Repeating the same length, as two headers or as a comma list in the next row, is accepted.
    QTest::newRow("the same length twice") << QByteArray("Content-Length: 3\r\nContent-Length: 3\r\n")
                                           << QByteArray("abc") << QByteArray("abc") << whole;
    QTest::newRow("the same length in a list") << QByteArray("Content-Length: 3, 3\r\n") << QByteArray("abc")
                                               << QByteArray("abc") << whole;
    // Lengths that disagree make the reply Malformed with empty content, rather than one being
    // picked.
    QTest::newRow("lengths that disagree") << QByteArray("Content-Length: 3\r\nContent-Length: 2\r\n")
                                           << QByteArray("abc") << QByteArray() << malformed;
    QTest::newRow("lengths that disagree in a list") << QByteArray("Content-Length: 3,2\r\n") << QByteArray("abc")
                                                     << QByteArray() << malformed;
    // Only plain decimal digits count: a sign, a minus, trailing text or an empty value all give
    // Malformed.
    QTest::newRow("length with a sign") << QByteArray("Content-Length: +3\r\n") << QByteArray("abc") << QByteArray()
                                        << malformed;
    QTest::newRow("negative length") << QByteArray("Content-Length: -1\r\n") << QByteArray("abc") << QByteArray()
                                     << malformed;
    QTest::newRow("length not a number") << QByteArray("Content-Length: 3 bytes\r\n") << QByteArray("abc")
                                         << QByteArray() << malformed;
    QTest::newRow("empty length") << QByteArray("Content-Length:\r\n") << QByteArray("abc") << QByteArray()
                                  << malformed;
    // A value too large for 64 bits is Malformed, while 9223372036854775807, the largest signed
    // 64-bit value, is accepted and, with three bytes present, Cut.
    QTest::newRow("length beyond 64 bits") << QByteArray("Content-Length: 99999999999999999999\r\n")
                                           << QByteArray("abc") << QByteArray() << malformed;
    QTest::newRow("length of 63 bits") << QByteArray("Content-Length: 9223372036854775807\r\n") << QByteArray("abc")
                                       << QByteArray("abc") << cut;

    // Chunk sizes are hexadecimal; chunks of 3 and 1 bytes and then the zero chunk join into
    // "abcd".
    QTest::newRow("chunked") << chunked << QByteArray("3\r\nabc\r\n1\r\nd\r\n0\r\n\r\n") << QByteArray("abcd") << whole;
    // Hex "A" is 10 and "00b" is 11, giving 21 bytes; extensions after ';', blanks and a tab
    // before it, bare LFs, a trailer and the coding name in mixed case are all tolerated.
    QTest::newRow("chunked, bare line feeds, upper-case hex, extensions, trailer")
        << QByteArray("Transfer-Encoding: Chunked\r\n")
        << QByteArray("A;name=v\nabcdefghij\n00b \t; x\r\nklmnopqrstu\r\n000\r\nTrailer: t\r\n\r\n")
        << QByteArray("abcdefghijklmnopqrstu") << whole;
    // The zero-size line alone ends the body; a missing final blank line does not make it Cut.
    QTest::newRow("chunked, nothing after the last chunk's line") << chunked << QByteArray("1\r\na\r\n0\r\n")
                                                                  << QByteArray("a") << whole;
    // Bytes after the last chunk are discarded.
    QTest::newRow("chunked, bytes after the last chunk dropped") << chunked << QByteArray("1\r\na\r\n0\r\n\r\nbcd")
                                                                 << QByteArray("a") << whole;
    // Chunked coding wins over Content-Length, so the 100 is ignored.
    QTest::newRow("chunked over a length") << "Content-Length: 100\r\n" + chunked << QByteArray("1\r\na\r\n0\r\n\r\n")
                                           << QByteArray("a") << whole;
    // Only the last coding decides the framing: chunked last means chunked.
    QTest::newRow("chunked last of the codings") << QByteArray("Transfer-Encoding: gzip, chunked\r\n")
                                                 << QByteArray("1\r\na\r\n0\r\n\r\n") << QByteArray("a") << whole;
    // When chunked is not last, the body runs to the close and Content-Length is ignored as well,
    // so chunk-like bytes come back raw.
    QTest::newRow("another coding: up to the close, length or not")
        << QByteArray("Transfer-Encoding: gzip\r\nContent-Length: 100\r\n") << QByteArray("1\r\na") << QByteArray("1\r\na")
        << whole;
    // Chunked with no bytes at all is Cut, since no zero chunk arrived.
    QTest::newRow("chunked, no chunk at all") << chunked << QByteArray() << QByteArray() << cut;
    QTest::newRow("chunked, last chunk missing") << chunked << QByteArray("3\r\nabc\r\n") << QByteArray("abc") << cut;
    QTest::newRow("chunked, size line unfinished") << chunked << QByteArray("3\r\nabc\r\n0") << QByteArray("abc") << cut;
    // A chunk announced as 5 with only 2 bytes present keeps those 2, giving "abcde", and is Cut.
    QTest::newRow("chunked, cut inside a chunk") << chunked << QByteArray("3\r\nabc\r\n5\r\nde") << QByteArray("abcde")
                                                 << cut;
    // Being cut before or inside a chunk's CR LF, here and in the next row, still keeps that
    // chunk's data.
    QTest::newRow("chunked, cut before a chunk's line end") << chunked << QByteArray("3\r\nabc") << QByteArray("abc")
                                                            << cut;
    QTest::newRow("chunked, cut inside a chunk's line end") << chunked << QByteArray("3\r\nabc\r") << QByteArray("abc")
                                                            << cut;
    // A size line that is not hexadecimal gives Malformed, keeping the chunks decoded before it.
    QTest::newRow("chunked, size not hexadecimal") << chunked << QByteArray("3\r\nabc\r\ng\r\nx\r\n0\r\n\r\n")
                                                   << QByteArray("abc") << malformed;
    // An empty size, leading blanks, a sign or text after the size, met before any chunk, give
    // Malformed with nothing kept.
    QTest::newRow("chunked, size empty") << chunked << QByteArray("\r\nabc\r\n0\r\n\r\n") << QByteArray() << malformed;
    QTest::newRow("chunked, size after blanks") << chunked << QByteArray(" 3\r\nabc\r\n0\r\n\r\n") << QByteArray()
                                                << malformed;
    QTest::newRow("chunked, size with a sign") << chunked << QByteArray("-3\r\nabc\r\n0\r\n\r\n") << QByteArray()
                                               << malformed;
    QTest::newRow("chunked, size and more") << chunked << QByteArray("3 x\r\nabc\r\n0\r\n\r\n") << QByteArray()
                                            << malformed;
    // Seventeen hex digits need 65 bits, so the size is Malformed before any data is read.
    QTest::newRow("chunked, size beyond 64 bits") << chunked << QByteArray("10000000000000000\r\nabc") << QByteArray()
                                                  << malformed;
    // Size 2 followed by "abc" means the byte after the chunk is not its line end, so it is
    // Malformed, keeping the 2 bytes read.
    QTest::newRow("chunked, chunk longer than its size") << chunked << QByteArray("2\r\nabc\r\n0\r\n\r\n")
                                                         << QByteArray("ab") << malformed;
  }

  void replyBodyEnd() {
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, body);
    // Rows give only header lines and body; the status line and the blank line ending the head are
    // added here, so an empty head means no headers.
    const HTTPWire::Reply reply = HTTPWire::ParseReply("HTTP/1.1 200 OK\r\n" + head + "\r\n" + body);
    QCOMPARE(reply.status, 200);
    QTEST(reply.content, "content");
    QTEST(int(reply.framing), "framing");
  }

  void headerLookup() {
    InternetHeaders headers;
    headers.AppendHeader("Content-Type", "text/xml");
    headers.AppendHeader("content-type", "second");
    // Lookup by name ignores case and returns the first match, here the earlier of the two
    // Content-Type headers.
    QCOMPARE(headers.Value(QStringLiteral("CONTENT-TYPE")), QStringLiteral("text/xml"));
    QCOMPARE(headers.Value(QStringLiteral("Missing")), QString());
    // Indexes out of range, past the end here or negative below, give a null string rather than
    // failing.
    QCOMPARE(headers.Name(2), QString());
    QCOMPARE(headers.Value(-1), QString());
    // Source rebuilds the headers as wire lines in insertion order, keeping each name's own case
    // and both duplicates.
    QCOMPARE(headers.Source(), QStringLiteral("Content-Type: text/xml\r\ncontent-type: second\r\n"));
  }

  void getOnTheWire() {
    LoopbackServer server(LoopbackServer::Answer, kOkReply);
    HTTPSocket socket;
    // Tests set yield before a blocking request; eventLoopRunsWhileWaiting expects timers to fire
    // during such a wait.
    socket.yield = true;
    // Form data set before a GET is not sent: the expected bytes carry no body, no Content-type
    // and no Content-length.
    socket.SetFormData({{"secret", "quib"}});
    // The second argument is a timeout in seconds; timeOutRestartsOnProgress relies on 2 meaning
    // two seconds.
    socket.Get(server.url("/web/ZORorirovi.inc.php?a=1"), 5);
    QCOMPARE(socket.ErrorCode(), 0);
    // Host carries the loopback address with the server's port, which is not 80 here, so the port
    // appears.
    QCOMPARE(server.received, QByteArray("GET /web/ZORorirovi.inc.php?a=1 HTTP/1.0\r\n"
                                         "Accept: */*\r\n"
                                         "Accept-Language: en\r\n"
                                         "Host: 127.0.0.1:" + QByteArray::number(server.port()) + "\r\n"
                                         "\r\n"));
  }

  void postOnTheWire() {
    LoopbackServer server(LoopbackServer::Answer, kOkReply);
    HTTPSocket socket;
    socket.yield = true;
    // Pairs keep their order in the body; the brackets become %5B and %5D and the CR LF becomes
    // %0D%0A.
    socket.SetFormData({{"Feedback-Type", "Bug"}, {"App-Long Version", "Vetrano 1.0 [x]"}, {"Client-Message", "a&b=c\r\n"}});
    socket.Post(server.url("/emu.php"), 5);
    QCOMPARE(socket.ErrorCode(), 0);
    const QByteArray body = "Feedback%2DType=Bug&App%2DLong+Version=Vetrano+1.0+%5Bx%5D&Client%2DMessage=a%26b%3Dc%0D%0A";
    // A POST adds Content-type and Content-length after Host, with the length counted in bytes of
    // the encoded body.
    QCOMPARE(server.received, "POST /emu.php HTTP/1.0\r\n"
                              "Accept: */*\r\n"
                              "Accept-Language: en\r\n"
                              "Host: 127.0.0.1:" + QByteArray::number(server.port()) + "\r\n"
                              "Content-type: application/x-www-form-urlencoded\r\n"
                              "Content-length: " + QByteArray::number(body.size()) + "\r\n"
                              "\r\n" + body);
  }

  void replyBody_data() {
    QTest::addColumn<bool>("yield");
    QTest::newRow("yield") << true;
    QTest::newRow("no yield") << false;
  }

  void replyBody() {
    QFETCH(bool, yield);
    LoopbackServer server(LoopbackServer::Answer, kOkReply);
    // A 200 ms delay before the answer makes the socket wait, both with yield and without it.
    server.answerDelay = 200;
    HTTPSocket socket;
    socket.yield = yield;
    QCOMPARE(socket.Get(server.url("/"), 5), QByteArray("hello body"));
    QCOMPARE(socket.ErrorCode(), 0);
    // The same object serves a second request on a new connection.
    QCOMPARE(socket.Post(server.url("/"), 0), QByteArray("hello body"));
    QCOMPARE(socket.ErrorCode(), 0);
  }

  void replyStatus_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("status");
    QTest::newRow("200") << int(LoopbackServer::Answer) << kOkReply << 200;
    QTest::newRow("404") << int(LoopbackServer::Answer) << QByteArray("HTTP/1.1 404 Not Found\r\n\r\nnope") << 404;
    QTest::newRow("500 without body") << int(LoopbackServer::Answer) << QByteArray("HTTP/1.0 500 Oops\r\n\r\n") << 500;
    // Bytes without a status line give status 0 even though the connection delivered them.
    QTest::newRow("no status line") << int(LoopbackServer::Answer) << QByteArray("<html>hi</html>") << 0;
    // A server that closes or stays silent leaves status 0; the silent one ends through the
    // 1-second timeout.
    QTest::newRow("closed without reply") << int(LoopbackServer::CloseAtOnce) << QByteArray() << 0;
    QTest::newRow("timed out") << int(LoopbackServer::Silent) << QByteArray() << 0;
  }

  void replyStatus() {
    QFETCH(int, mode);
    QFETCH(QByteArray, reply);
    QFETCH(int, status);
    LoopbackServer server(LoopbackServer::Mode(mode), reply);
    HTTPSocket socket;
    socket.yield = true;
    socket.Post(server.url("/emu.php"), 1);
    QCOMPARE(socket.HTTPStatusCode(), status);
    // The status belongs to one request: a later failure does not keep it.
    socket.Post(QStringLiteral("http://127.0.0.1:%1/").arg(TestSupport::freePort()), 1);
    QCOMPARE(socket.HTTPStatusCode(), 0);
    QCOMPARE(socket.ErrorCode(), HTTPSocket::LostConnection);
  }

  void closedWithoutReply() {
    LoopbackServer server(LoopbackServer::CloseAtOnce);
    HTTPSocket socket;
    socket.yield = true;
    QCOMPARE(socket.Post(server.url("/emu.php"), 5), QByteArray());
    // A server that closes without sending anything yields empty content and error 0, unlike the
    // refused connection in refusedConnection.
    QCOMPARE(socket.ErrorCode(), 0);
  }

  void brokenAfterConnect() {
    // A reset after a reply with no Content-Length: the body read before the reset is returned and
    // no error is set, since nothing announced more.
    LoopbackServer server(LoopbackServer::ResetAfterReply, "HTTP/1.0 200 OK\r\n\r\npartial");
    HTTPSocket socket;
    socket.yield = true;
    QCOMPARE(socket.Get(server.url("/"), 5), QByteArray("partial"));
    QCOMPARE(socket.ErrorCode(), 0);
  }

  // A caller that keeps the content gets it only whole; one that drops it reads the status line
  // of whatever came, as the report forms do.
  void replyNotWhole_data() {
    QTest::addColumn<bool>("async");
    QTest::addColumn<bool>("keepContent");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("errorCode");
    QTest::addColumn<QByteArray>("content");
    const int answer = LoopbackServer::Answer;
    const int reset = LoopbackServer::ResetAfterReply;
    // Announces 100000 bytes but sends four, so the reply is Cut whether the server then closes or
    // resets.
    const QByteArray shortReply = "HTTP/1.0 200 OK\r\nContent-Length: 100000\r\n\r\nhalf";
    const QByteArray chunkedHead = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    // Each case runs once blocking and once through the signals, and addRow puts the mode into the
    // row name.
    for (const bool async : {false, true}) {
      const char* how = async ? "async" : "sync";
      QTest::addRow("%s: short of its length, closed", how) << async << true << answer << shortReply
                                                             << int(HTTPSocket::ReplyCut) << QByteArray();
      QTest::addRow("%s: short of its length, reset", how) << async << true << reset << shortReply
                                                            << int(HTTPSocket::ReplyCut) << QByteArray();
      // Leaving out the zero chunk gives ReplyCut; a size that is not a number, in the next row,
      // gives ReplyMalformed.
      QTest::addRow("%s: last chunk missing", how) << async << true << answer << chunkedHead + "4\r\nhalf\r\n"
                                                    << int(HTTPSocket::ReplyCut) << QByteArray();
      QTest::addRow("%s: chunk size no number", how) << async << true << answer << chunkedHead + "x\r\nhalf\r\n0\r\n\r\n"
                                                      << int(HTTPSocket::ReplyMalformed) << QByteArray();
      QTest::addRow("%s: chunks whole", how) << async << true << answer << chunkedHead + "2\r\nha\r\n2\r\nlf\r\n0\r\n\r\n"
                                              << 0 << QByteArray("half");
      // A reset after a body that met its exact length is no error, since the framing was
      // complete.
      QTest::addRow("%s: length exact, then a reset", how)
          << async << true << reset << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nhalf") << 0
          << QByteArray("half");
      // With keepContent false a cut body is no error: the status line is enough, and the content
      // is empty anyway.
      QTest::addRow("%s: content dropped, short of its length", how) << async << false << answer << shortReply << 0
                                                                      << QByteArray();
    }
  }

  void replyNotWhole() {
    QFETCH(bool, async);
    QFETCH(bool, keepContent);
    QFETCH(int, mode);
    QFETCH(QByteArray, reply);
    QFETCH(int, errorCode);
    LoopbackServer server(LoopbackServer::Mode(mode), reply);
    HTTPSocket socket;
    socket.yield = true;
    socket.keepContent = keepContent;
    QList<int> errors;
    QList<QByteArray> pages;
    connect(&socket, &HTTPSocket::Error, this, [&errors](int code) { errors << code; });
    connect(&socket, &HTTPSocket::PageReceived, this,
            [&pages](const QString&, int, const InternetHeaders&, const QByteArray& content) { pages << content; });
    if (async) {
      socket.Get(server.url("/"));
      // The first event ends this wait; the 50 ms after it give a second, unwanted signal time to
      // arrive before the counts are checked.
      QTRY_VERIFY(errors.size() + pages.size() > 0);
      QTest::qWait(50);
      QCOMPARE(errors, errorCode ? QList<int>{errorCode} : QList<int>());
      if (!errorCode)
        QTEST(pages.value(0), "content");
      QCOMPARE(pages.size() + errors.size(), 1);
    } else {
      // In blocking mode a failure returns empty content and the code is read from ErrorCode; no
      // signal is expected.
      QTEST(socket.Get(server.url("/"), 5), "content");
      QVERIFY(errors.isEmpty() && pages.isEmpty());
    }
    QTEST(socket.ErrorCode(), "errorCode");
    // The status line came whole, whatever became of the rest.
    QCOMPARE(socket.HTTPStatusCode(), 200);
  }

  void refusedConnection() {
    HTTPSocket socket;
    socket.yield = true;
    // A refused connect gives LostConnection, not HostNotFound, which unusableAddress expects for
    // URLs that cannot be used.
    socket.Post(QStringLiteral("http://127.0.0.1:%1/emu.php").arg(TestSupport::freePort()), 5);
    QCOMPARE(socket.ErrorCode(), HTTPSocket::LostConnection);
  }

  void unusableAddress_data() {
    QTest::addColumn<QString>("url");
    // An empty URL, a URL with no host and a scheme other than http all give empty content and
    // HostNotFound.
    QTest::newRow("empty") << QString();
    QTest::newRow("no host") << "http:///path";
    QTest::newRow("other scheme") << "ftp://127.0.0.1/";
  }

  void unusableAddress() {
    QFETCH(QString, url);
    HTTPSocket socket;
    QCOMPARE(socket.Get(url, 5), QByteArray());
    QCOMPARE(socket.ErrorCode(), HTTPSocket::HostNotFound);
  }

  void timeOutOnSilentServer() {
    LoopbackServer server(LoopbackServer::Silent);
    HTTPSocket socket;
    socket.yield = true;
    // A 1-second timeout against a server that never answers returns empty content and TimedOut.
    QCOMPARE(socket.Get(server.url("/"), 1), QByteArray());
    QCOMPARE(socket.ErrorCode(), HTTPSocket::TimedOut);
    // QTRY_VERIFY keeps the event loop running until the server sees the close, which shows the
    // timed-out socket let go of the connection.
    QTRY_VERIFY(server.peerClosed);
  }

  void timeOutRestartsOnProgress() {
    // Five pieces 600 ms apart: three seconds in all, and never a gap a loaded machine could
    // stretch to the two-second limit.
    LoopbackServer server(LoopbackServer::Trickle);
    HTTPSocket socket;
    socket.yield = true;
    // The limit applies to each gap between pieces, not to the whole request, which takes longer
    // than the 2 seconds passed here and still succeeds.
    QCOMPARE(socket.Get(server.url("/"), 2), QByteArray("abcde"));
    QCOMPARE(socket.ErrorCode(), 0);
  }

  // silenceMs and wholeMs are the two limits in milliseconds, and expiry is which limit the socket
  // reports as having ended the request.
  void limits_data() {
    QTest::addColumn<bool>("async");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("pieces");
    QTest::addColumn<int>("silenceMs");
    QTest::addColumn<int>("wholeMs");
    QTest::addColumn<int>("errorCode");
    QTest::addColumn<int>("expiry");
    const int silent = LoopbackServer::Silent;
    const int trickle = LoopbackServer::Trickle;
    const int timedOut = HTTPSocket::TimedOut;
    const int none = int(HTTPSocket::Expiry::None);
    const int silence = int(HTTPSocket::Expiry::Silence);
    const int whole = int(HTTPSocket::Expiry::Whole);
    // Each case runs blocking and through GetAsync; the steady trickle is 8 pieces over about 800
    // ms, while the endless one is 300 pieces, about 30 seconds, against a 400 ms whole limit.
    for (const bool async : {false, true}) {
      const char* how = async ? "async: " : "sync: ";
      // A silent server with a 300 ms silence limit ends through Silence, reported as TimedOut.
      QTest::addRow("%ssilent server", how) << async << silent << 0 << 300 << 0 << timedOut << silence;
      // Pieces 100 ms apart, far inside the silence limit, and the whole of it well within the
      // other.
      QTest::addRow("%sa steady trickle ends in time", how) << async << trickle << 8 << 2000 << 60000 << 0 << none;
      // Pieces for half a minute, every one in time: only the limit on the whole ends it.
      QTest::addRow("%san endless trickle", how) << async << trickle << 300 << 2000 << 400 << timedOut << whole;
    }
  }

  void limits() {
    QFETCH(bool, async);
    QFETCH(int, mode);
    QFETCH(int, pieces);
    QFETCH(int, silenceMs);
    QFETCH(int, wholeMs);
    LoopbackServer server{LoopbackServer::Mode(mode)};
    // Every piece is one "x", set before the request is made, so a completed reply is pieces bytes
    // of 'x'.
    server.tricklePieces = QList<QByteArray>(pieces, "x");
    server.trickleInterval = 100;
    HTTPSocket socket;
    socket.yield = true;
    QList<int> events;
    connect(&socket, &HTTPSocket::Error, this, [&events](int code) { events << code; });
    connect(&socket, &HTTPSocket::PageReceived, this, [&events] { events << 0; });
    if (async) {
      // Limits is given as silence first, then whole, the same order as the Limits used on the
      // blocking path.
      socket.GetAsync(server.url("/"), {silenceMs, wholeMs});
      // The 20-second bound is well above the 300 ms and 400 ms limits of the rows but below the
      // 30-second trickle, so a whole limit that never fires fails the test instead of passing
      // late.
      QVERIFY(QTest::qWaitFor([&events] { return !events.isEmpty(); }, 20000));
      QTest::qWait(50);
      QCOMPARE(events.size(), 1);
      QTEST(events.first(), "errorCode");
    } else {
      const QByteArray body = socket.Get(server.url("/"), HTTPSocket::Limits{silenceMs, wholeMs});
      QTEST(socket.ErrorCode(), "errorCode");
      // On error the body is empty; otherwise it is the pieces joined, eight 'x' for the steady
      // trickle.
      QCOMPARE(body, socket.ErrorCode() == 0 ? QByteArray(pieces, 'x') : QByteArray());
      QVERIFY(events.isEmpty());
    }
    // None is expected when the reply completed, Silence or Whole when that limit ended it.
    QTEST(int(socket.ExpiredLimit()), "expiry");
    // A request ended by a limit lets go of the connection.
    QTRY_VERIFY(server.peerClosed);
  }

  // The application's exit ends every event loop: a synchronous request waiting in one gives up
  // instead of holding the process until the server is done.
  void exitGivesUpAWait() {
    LoopbackServer server(LoopbackServer::Trickle);
    // Forty pieces 100 ms apart keep the blocking Get busy for about four seconds, well past the
    // exit below.
    server.tricklePieces = QList<QByteArray>(40, "x");
    server.trickleInterval = 100;
    HTTPSocket socket;
    socket.yield = true;
    bool returned = false;
    // Once the request reaches the server, exit(7) is asked for 200 ms later, while the blocking
    // Get is still waiting on the trickle.
    server.onRequest = [] { QTimer::singleShot(200, [] { QCoreApplication::exit(7); }); };
    // Get starts from a zero-delay timer so that it runs inside the exec below; exec returning 7
    // shows the exit reached the outer loop after Get gave up.
    QTimer::singleShot(0, this, [&] {
      socket.Get(server.url("/"), 5);
      returned = true;
    });
    QCOMPARE(QCoreApplication::exec(), 7);
    QVERIFY(returned);
    // Giving up on exit reports TimedOut, with Quit as the limit that expired.
    QCOMPARE(socket.ErrorCode(), HTTPSocket::TimedOut);
    QCOMPARE(socket.ExpiredLimit(), HTTPSocket::Expiry::Quit);
    QTRY_VERIFY(server.peerClosed);
  }

  void eventLoopRunsWhileWaiting() {
    LoopbackServer server(LoopbackServer::Answer, kOkReply);
    server.answerDelay = 500;
    bool fired = false;
    // This 50 ms timer can fire only if events are processed during the 500 ms the blocking Get
    // waits.
    QTimer::singleShot(50, this, [&fired] { fired = true; });
    HTTPSocket socket;
    socket.yield = true;
    QCOMPARE(socket.Get(server.url("/"), 5), QByteArray("hello body"));
    QVERIFY(fired);
  }

  void oversizedReplyRefused() {
    // Flood mode's reply is expected to exceed what the socket accepts when content is kept,
    // ending in OutOfMemory with empty content.
    LoopbackServer server(LoopbackServer::Flood);
    HTTPSocket socket;
    socket.yield = true;
    QCOMPARE(socket.Get(server.url("/"), 10), QByteArray());
    QCOMPARE(socket.ErrorCode(), HTTPSocket::OutOfMemory);
  }

  // A caller that drops the body gets the status of a reply of any size, holding its start only.
  void bodyNotKept_data() {
    // Runs bodyNotKept once blocking and once through PageReceived.
    QTest::addColumn<bool>("async");
    QTest::newRow("sync") << false;
    QTest::newRow("async") << true;
  }

  void bodyNotKept() {
    QFETCH(bool, async);
    // The body is 1024 bytes longer than MaximumReplyBytes.
    LoopbackServer server(LoopbackServer::Answer,
                          "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" +
                              QByteArray(HTTPWire::MaximumReplyBytes + 1024, 'x'));
    HTTPSocket socket;
    socket.yield = true;
    socket.keepContent = false;
    int status = -1;
    // It starts non-empty so that the empty check below shows the content was set, not left
    // untouched.
    QByteArray content = "not yet";
    if (async) {
      connect(&socket, &HTTPSocket::PageReceived, this,
              [&](const QString&, int pageStatus, const InternetHeaders&, const QByteArray& pageContent) {
                status = pageStatus;
                content = pageContent;
              });
      socket.Get(server.url("/"));
      // The generous bound allows for the reply, larger than MaximumReplyBytes, to stream over
      // loopback.
      QTRY_VERIFY_WITH_TIMEOUT(status >= 0, 20000);
    } else {
      content = socket.Get(server.url("/"), 10);
      status = socket.HTTPStatusCode();
    }
    QCOMPARE(socket.ErrorCode(), 0);
    QCOMPARE(status, 200);
    QCOMPARE(content, QByteArray());
    // The peak buffer must stay within kHeadBytes, meaning only the start of the reply is held; on
    // failure the message prints the actual peak.
    QVERIFY2(socket.PeakReplyBytes() <= HTTPSocket::kHeadBytes, qPrintable(QString::number(socket.PeakReplyBytes())));
  }

  void asyncPageReceived() {
    LoopbackServer server(LoopbackServer::Answer,
                          "HTTP/1.1 404 Not Found\r\nServer: test\r\nContent-Type: text/xml\r\n\r\n<?xml version=\"1.0\"?><x/>");
    HTTPSocket socket;
    int pages = 0;
    QString gotUrl;
    int gotStatus = 0;
    InternetHeaders gotHeaders;
    QByteArray gotContent;
    connect(&socket, &HTTPSocket::PageReceived, this,
            [&](const QString& url, int status, const InternetHeaders& headers, const QByteArray& content) {
              ++pages;
              gotUrl = url;
              gotStatus = status;
              gotHeaders = headers;
              gotContent = content;
            });
    int errors = 0;
    connect(&socket, &HTTPSocket::Error, this, [&errors](int) { ++errors; });
    const QString url = server.url("/version.plist");
    // Get without a timeout is asynchronous and returns before anything arrives, which the next
    // line checks.
    socket.Get(url);
    QCOMPARE(pages, 0);
    QTRY_COMPARE(pages, 1);
    QCOMPARE(gotUrl, url);
    QCOMPARE(gotStatus, 404);
    // The Server header counts too, so there are two headers.
    QCOMPARE(gotHeaders.Count(), 2);
    QCOMPARE(gotHeaders.Value(QStringLiteral("content-type")), QStringLiteral("text/xml"));
    QCOMPARE(gotContent, QByteArray("<?xml version=\"1.0\"?><x/>"));
    // The 100 ms wait checks that no second PageReceived and no Error follow: a 404 is still
    // delivered as a page.
    QTest::qWait(100);
    QCOMPARE(pages, 1);
    QCOMPARE(errors, 0);
    // An asynchronous Get is sent with the same request line as a blocking one.
    QVERIFY(server.received.startsWith("GET /version.plist HTTP/1.0\r\n"));
  }

  void asyncError_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("code");
    // The refused port and the unusable scheme map to the same codes as in refusedConnection and
    // unusableAddress.
    QTest::newRow("refused") << QStringLiteral("http://127.0.0.1:%1/").arg(TestSupport::freePort())
                             << int(HTTPSocket::LostConnection);
    QTest::newRow("bad address") << "gopher://127.0.0.1/" << int(HTTPSocket::HostNotFound);
  }

  void asyncError() {
    QFETCH(QString, url);
    QFETCH(int, code);
    HTTPSocket socket;
    QList<int> codes;
    connect(&socket, &HTTPSocket::Error, this, [&codes](int c) { codes << c; });
    int pages = 0;
    connect(&socket, &HTTPSocket::PageReceived, this, [&pages] { ++pages; });
    socket.Get(url);
    // Even an address rejected outright is reported later through the signal, never from inside
    // Get.
    QVERIFY(codes.isEmpty());
    QTRY_COMPARE(codes, QList<int>{code});
    QTest::qWait(100);
    QCOMPARE(codes.size(), 1);
    QCOMPARE(pages, 0);
  }

  void closeStopsAsyncGet() {
    LoopbackServer server(LoopbackServer::Answer, kOkReply);
    server.answerDelay = 100;
    HTTPSocket socket;
    int events = 0;
    connect(&socket, &HTTPSocket::PageReceived, this, [&events] { ++events; });
    connect(&socket, &HTTPSocket::Error, this, [&events] { ++events; });
    // Closed once the request is in, before the answer goes out.
    server.onRequest = [&socket] { socket.Close(); };
    socket.Get(server.url("/"));
    // Once the request has arrived, the server must see the connection closed, and no signal may
    // follow even after the delayed answer would have gone out.
    QTRY_VERIFY(!server.received.isEmpty());
    QTRY_VERIFY(server.peerClosed);
    QTest::qWait(200);
    QCOMPARE(events, 0);

    // A bad address reported later is dropped as well.
    socket.Get(QStringLiteral("ftp://127.0.0.1/"));
    // Close right after Get drops the HostNotFound that would otherwise be reported later.
    socket.Close();
    QTest::qWait(50);
    QCOMPARE(events, 0);
  }

  void deletedFromPageReceived() {
    LoopbackServer server(LoopbackServer::Answer, kOkReply);
    QPointer<HTTPSocket> socket = new HTTPSocket;
    // The socket deletes itself from inside its own PageReceived handler; the connection's context
    // is the socket, so it ends with the object.
    connect(socket, &HTTPSocket::PageReceived, socket, [&socket] { delete socket.data(); });
    socket->Get(server.url("/"));
    // The QPointer becomes null once the object is deleted, which is what this waits for.
    QTRY_VERIFY(socket.isNull());
  }
};

// Test entry point for this class; the .moc include after it supplies the meta-object code that
// Q_OBJECT needs for a class declared in a .cpp file.
VETRANO_TEST_MAIN(TestHTTPSocket)
#include "tst_httpsocket.moc"
