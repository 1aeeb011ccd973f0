/*
 * Tests the version-check socket and the Update Check window that drives it. The socket fetches a
 * property list over HTTP/1.0, scans it for productVersion and the optional notes, page and
 * download keys, and reports through one Finished(int) code. The codes seen here are 0 for no
 * newer version, 1 for a missing argument, 2 for a connection, framing or time-limit failure, 3
 * for a 404 or a reply that is not XML, 4 for a missing version key or value, and 5 for a newer
 * version. The helpers build replies for a LoopbackServer, and check() collects every code one run
 * raises. The window tests point MakerSite at the server and reach controls by object name.
 */
#include "LoopbackServer.h"
#include "TestSupport.h"
#include "WindowTesting.h"

#include "framework/ChasingArrows.h"
#include "framework/ShownText.h"
#include "support/CheckVersionWindow.h"
#include "support/MacPADVersionCheckSocket.h"
#include "support/MakerSite.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>

namespace {

using Socket = MacPADVersionCheckSocket;

// Where the maker's web site keeps the version list.
const QString kListPath = QStringLiteral("/vetrano/version.plist");

QByteArray http(int status, const QByteArray& body) {
  // The reply has no Content-Length, so the socket finds the body's end only when the server
  // closes the connection.
  return "HTTP/1.0 " + QByteArray::number(status) + " Whatever\r\nContent-Type: text/xml\r\n\r\n" + body;
}

QByteArray plist(const QByteArray& entries) {
  // Wraps the given entries in an XML declaration, a doctype and a plist dict.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n" +
         entries + "</dict>\n</plist>\n";
}

QByteArray entry(const QByteArray& key, const QByteArray& value) {
  // The value goes in raw, so rows can put entities or markup into it.
  return "\t<key>" + key + "</key>\n\t<string>" + value + "</string>\n";
}

QByteArray downloads(const QList<QByteArray>& urls) {
  // Writes the productDownloadURL key and an array with one string element per address, in the
  // given order. An empty list gives an empty array.
  QByteArray array = "\t<key>productDownloadURL</key>\n\t<array>\n";
  for (const QByteArray& url : urls)
    array += "\t\t<string>" + url + "</string>\n";
  return array + "\t</array>\n";
}

const QByteArray kFullList = plist(entry("productVersion", "2.1") + entry("productReleaseNotes", "Faster console.") +
                                   entry("productPageURL", "http://www.morvane.example/vetrano/") +
                                   downloads({"http://www.morvane.example/downloads/Vetrano-2.1.dmg",
                                              "http://mirror.example/Vetrano-2.1.dmg"}));

// A reply head with the given header lines (each ending in CR LF) and its empty line.
QByteArray head(const QByteArray& fields) { return "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n" + fields + "\r\n"; }

// One Content-Length header line, ending in CR LF, for head() to take.
QByteArray lengthField(qsizetype length) { return "Content-Length: " + QByteArray::number(length) + "\r\n"; }

// The body in chunks of a few bytes, so that chunk edges fall inside keys and values.
QByteArray chunked(const QByteArray& body, bool lastChunk = true) {
  QByteArray encoded;
  for (qsizetype at = 0; at < body.size(); at += 7)
    encoded += QByteArray::number(std::min<qsizetype>(7, body.size() - at), 16) + "\r\n" + body.mid(at, 7) + "\r\n";
  // Without the zero chunk, the chunked reply never says it is complete.
  return lastChunk ? encoded + "0\r\n\r\n" : encoded;
}

// The full list up to the middle of its release notes: the version is there, the notes' end is not.
const QByteArray kHalfList = kFullList.left(kFullList.indexOf("console."));

// What a check left in the socket, and the Finished codes it raised.
struct Outcome {
  // Every Finished code the run raised, in order, so a double end shows up as two entries.
  QList<int> codes;
  QString message, version, notes, page;
  QStringList downloads;
};

Outcome outcomeOf(const Socket& socket, const QList<int>& codes) {
  // Reads what the socket kept after the check. Downloads are read by index from 0 up to
  // DownloadURLCount.
  Outcome o{codes, socket.ErrorMessage(), socket.NewVersion(), socket.ReleaseNotes(), socket.ProductPageURL(), {}};
  for (int i = 0; i < socket.DownloadURLCount(); ++i)
    o.downloads << socket.DownloadURL(i);
  return o;
}

// Runs one check against url and waits for its end, then a little longer for a stray second end.
Outcome check(Socket& socket, const QString& url, const QString& installed = QStringLiteral("2.0 [build 12]")) {
  QList<int> codes;
  // The lambda writes into this local list, so it is disconnected before the list goes out of
  // scope.
  QMetaObject::Connection c = QObject::connect(&socket, &Socket::Finished, [&codes](int code) { codes << code; });
  socket.CheckVersion(url, installed);
  // Waits up to 10 seconds for the first code. On timeout, codes stays empty and the caller's
  // comparison fails.
  if (!QTest::qWaitFor([&codes] { return !codes.isEmpty(); }, 10000))
    qWarning("the check did not end");
  // A further 50 ms catches a second Finished, if one follows.
  QTest::qWait(50);
  QObject::disconnect(c);
  return outcomeOf(socket, codes);
}

template <class T>
T* control(QWidget* window, const char* name) {
  // findChild searches all descendants by object name.
  return window->findChild<T*>(QLatin1String(name));
}

QString shown(QWidget* window, const char* name) {
  return WindowTesting::textOf(window->findChild<QWidget*>(QLatin1String(name)));
}

bool enabled(QWidget* window, const char* name) { return control<QWidget>(window, name)->isEnabled(); }

class CheckVersionWindow* freshWindow() { return WindowTesting::freshInstance(&CheckVersionWindow); }

void clickCheckAndWait(QWidget* window) {
  // The check button is disabled while a check runs, so waiting until it is enabled again waits
  // for the check's end, for up to 10 seconds.
  auto* checkButton = control<QPushButton>(window, "CheckButton");
  QTest::mouseClick(checkButton, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(checkButton->isEnabled(), 10000);
}

}  // namespace

class TestVersionCheck : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init() { TestSupport::recorded().clear(); }
  // The base is reset so that a later test does not reach a server that has already gone.
  void cleanup() { MakerSite::SetBase(QString()); }

  void compareVersion_data() {
    QTest::addColumn<QString>("published");
    QTest::addColumn<QString>("installed");
    QTest::addColumn<bool>("newer");
    QTest::newRow("minor up against a build") << "2.1" << "2.0 [build 12]" << true;
    // When one string runs out, the other string's next part decides. Here the installed version
    // goes on with the text part " [build ", and a text part makes it the older one.
    QTest::newRow("bare major.minor beats any build") << "2.0" << "2.0 [build 12]" << true;
    QTest::newRow("same build") << "2.0 [build 12]" << "2.0 [build 12]" << false;
    QTest::newRow("later build") << "2.0 [build 13]" << "2.0 [build 12]" << true;
    QTest::newRow("earlier build") << "2.0 [build 9]" << "2.0 [build 12]" << false;
    // Number parts compare by value, so 10 is above 9 even though "1" sorts before "9" as text.
    QTest::newRow("numbers by value") << "1.10" << "1.9" << true;
    // An extra number part makes the longer version newer. An extra text part, as in the next row,
    // makes it older.
    QTest::newRow("more number parts") << "1.0.1" << "1.0" << true;
    QTest::newRow("beta suffix is older") << "1.0b" << "1.0" << false;
    QTest::newRow("release after beta") << "1.0" << "1.0b" << true;
    QTest::newRow("numbered beta after bare beta") << "1.0b10" << "1.0b" << true;
    // 0 and 00 have the same value, so neither version is newer, and the same holds for 007 and 7.
    QTest::newRow("leading zeros mean nothing") << "1.0" << "1.00" << false;
    QTest::newRow("007 equals 7") << "1.007" << "1.7" << false;
    // At the same position, a text part is older than a number part.
    QTest::newRow("letters older than numbers") << "1.a" << "1.1" << false;
    QTest::newRow("numbers newer than letters") << "1.1" << "1.a" << true;
    QTest::newRow("both empty") << "" << "" << false;
    // A trailing period counts as an extra part and makes the version newer.
    QTest::newRow("trailing period is newer") << "1.0." << "1.0" << true;
    // At the same position, a number is newer than a period.
    QTest::newRow("number against period") << "1.0" << "1..0" << true;
    QTest::newRow("period against number") << "1..0" << "1.0" << false;
    QTest::newRow("letters as text") << "1.0c" << "1.0b" << true;
    // Both values are above even the qint64 range, so only the last digit, 9 against 8, tells them
    // apart.
    QTest::newRow("numbers beyond 32 bits") << "1.99999999999999999999" << "1.99999999999999999998" << true;
    // The zero run still has the value 1, which is below 2, so the very long part must not read as
    // a larger number.
    QTest::newRow("long zero run") << "1.0000000000000000000001" << "1.2" << false;
  }

  void compareVersion() {
    QFETCH(QString, published);
    QFETCH(QString, installed);
    QFETCH(bool, newer);
    QCOMPARE(Socket::compareVersion(published, installed), newer);
    // Never newer both ways round.
    if (newer)
      QVERIFY(!Socket::compareVersion(installed, published));
  }

  void splitVersion_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<QStringList>("parts");
    // Splitting cuts at every change of character type, so "1.10b2" gives five parts.
    QTest::newRow("runs and periods") << "1.10b2" << QStringList{"1", ".", "10", "b", "2"};
    QTest::newRow("installed form") << "2.0 [build 12]" << QStringList{"2", ".", "0", " [build ", "12", "]"};
    // Periods do not merge, so each one is a part of its own.
    QTest::newRow("two periods, two parts") << "1..2" << QStringList{"1", ".", ".", "2"};
    QTest::newRow("empty gives one empty part") << "" << QStringList{""};
    QTest::newRow("one character") << "." << QStringList{"."};
  }

  void splitVersion() {
    QFETCH(QString, version);
    QFETCH(QStringList, parts);
    // got starts non-empty, so the check shows that splitVersion replaces the list's contents
    // instead of appending to them.
    QStringList got{"left over"};
    Socket::splitVersion(version, got);
    QCOMPARE(got, parts);
  }

  void charTypesAndEntities() {
    QCOMPARE(Socket::getCharType(QStringLiteral(".")), Socket::PeriodChar);
    QCOMPARE(Socket::getCharType(QStringLiteral("0")), Socket::NumberChar);
    QCOMPARE(Socket::getCharType(QStringLiteral("9")), Socket::NumberChar);
    // Only ASCII digits count as numbers and only "." as a period. Anything else, including the
    // empty string, counts as text.
    for (const char* other : {"a", " ", "[", ""})
      QCOMPARE(Socket::getCharType(QLatin1String(other)), Socket::StringChar);
    // A fullwidth digit is no number: it would not compare by value.
    QCOMPARE(Socket::getCharType(QStringLiteral("\uFF11")), Socket::StringChar);

    QCOMPARE(Socket::translateEntities(QStringLiteral("&lt;b&gt; &quot;x&quot; &amp; y")), QStringLiteral("<b> \"x\" & y"));
    // Decoding is done once: "&amp;lt;" becomes "&lt;", not "<".
    QCOMPARE(Socket::translateEntities(QStringLiteral("&amp;lt; &amp;amp;")), QStringLiteral("&lt; &amp;"));
    // Only &lt;, &gt;, &quot; and &amp; are decoded. &apos;, numeric references and upper-case
    // names stay as written.
    QCOMPARE(Socket::translateEntities(QStringLiteral("&apos; &#60; &LT;")), QStringLiteral("&apos; &#60; &LT;"));
  }

  void pageScanning_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("urls");

    const QStringList noUrls;
    QTest::newRow("newer version, everything given")
        << http(200, kFullList) << 5 << "New version found" << "2.1" << "Faster console."
        << "http://www.morvane.example/vetrano/"
        << QStringList{"http://www.morvane.example/downloads/Vetrano-2.1.dmg", "http://mirror.example/Vetrano-2.1.dmg"};
    // An equal version ends with 0, and the value that was read is still kept.
    QTest::newRow("same version") << http(200, plist(entry("productVersion", "2.0 [build 12]"))) << 0
                                  << "No new version" << "2.0 [build 12]" << "" << "" << noUrls;
    // The published version is stored in lower case: "Build" becomes "build", and 13 is above the
    // installed 12.
    QTest::newRow("version lower-cased") << http(200, plist(entry("productVersion", "2.0 [Build 13]"))) << 5
                                         << "New version found" << "2.0 [build 13]" << "" << "" << noUrls;
    QTest::newRow("status 500 read like a success")
        << http(500, plist(entry("productVersion", "2.1"))) << 5 << "New version found" << "2.1" << "" << "" << noUrls;
    // A 404 ends with 3 even though the body holds a full list, and nothing is taken from that
    // list.
    QTest::newRow("404 even with a list") << http(404, kFullList) << 3 << "404 error returned from server" << ""
                                          << "" << "" << noUrls;
    QTest::newRow("error page without xml") << http(200, "<html><body>Moved</body></html>") << 3
                                            << "File was not valid XML" << "" << "" << "" << noUrls;
    // An empty reply ends the same way as a body that is not XML, with code 3.
    QTest::newRow("no reply at all") << QByteArray() << 3 << "File was not valid XML" << "" << "" << "" << noUrls;
    // Text before the XML declaration does not stop the scan.
    QTest::newRow("text before the xml declaration")
        << http(200, "Notice: something\n" + plist(entry("productVersion", "2.1"))) << 5 << "New version found"
        << "2.1" << "" << "" << noUrls;
    QTest::newRow("no version key") << http(200, plist(entry("productReleaseNotes", "n"))) << 4
                                    << "productVersion tag was not found" << "" << "" << "" << noUrls;
    // The key counts only as the text of a key element, not as a word inside some other value.
    QTest::newRow("key text elsewhere is no key")
        << http(200, plist(entry("productReleaseNotes", "see productVersion"))) << 4
        << "productVersion tag was not found" << "" << "" << "" << noUrls;
    // A key that is followed by no string at all ends with code 4.
    QTest::newRow("no string after the key")
        << http(200, plist("<key>productVersion</key><integer>3</integer>")) << 4
        << "string key after productVersion tag was not found" << "" << "" << "" << noUrls;
    QTest::newRow("no closing tag") << http(200, "<?xml?><key>productVersion</key><string>2.1") << 4
                                    << "The closing tag for the version string was not found" << "" << "" << ""
                                    << noUrls;
    // The version is taken from the next string after the key, even when that string belongs to
    // another key. "Notes" is lower-cased to "notes", which is a text part and so older than the
    // installed "2", and the check ends with 0.
    QTest::newRow("non-string value takes the next string")
        << http(200, plist("<key>productVersion</key><integer>3</integer>" + entry("productReleaseNotes", "Notes")))
        << 0 << "No new version" << "notes" << "Notes" << "" << noUrls;
    // A value ends at the next '<' of any tag, so the comment cuts the version to "2.1" and the
    // line break tag cuts the notes to "one".
    QTest::newRow("value ends at the next tag of any kind")
        << http(200, plist(entry("productVersion", "2.1<!-- x -->") + entry("productReleaseNotes", "one<br/>two")))
        << 5 << "New version found" << "2.1" << "one" << "" << noUrls;
    QTest::newRow("entities decoded once")
        << http(200, plist(entry("productVersion", "2.1") +
                           entry("productReleaseNotes", "a &amp;lt; b &lt;c&gt; &quot;q&quot; &apos;")))
        << 5 << "New version found" << "2.1" << "a &lt; b <c> \"q\" &apos;" << "" << noUrls;
    // The body is decoded as UTF-8.
    QTest::newRow("notes as UTF-8")
        << http(200, plist(entry("productVersion", "2.1") + entry("productReleaseNotes", "Gr\xC3\xBC\xC3\x9F" "e")))
        << 5 << "New version found" << "2.1" << QStringLiteral("Gr\u00FC\u00DFe") << "" << noUrls;
    // Entities in a download address are decoded as well, so &amp; becomes &.
    QTest::newRow("one download") << http(200, plist(entry("productVersion", "2.1") + downloads({"http://a/x?p=1&amp;q=2"})))
                                  << 5 << "New version found" << "2.1" << "" << "" << QStringList{"http://a/x?p=1&q=2"};
    QTest::newRow("three downloads in order")
        << http(200, plist(entry("productVersion", "2.1") + downloads({"http://a/1", "http://a/2", "http://a/3"})))
        << 5 << "New version found" << "2.1" << "" << "" << QStringList{"http://a/1", "http://a/2", "http://a/3"};
    QTest::newRow("empty download array") << http(200, plist(entry("productVersion", "2.1") + downloads({}))) << 5
                                          << "New version found" << "2.1" << "" << "" << noUrls;
    // An array with no closing tag gives no downloads, yet the check still ends with 5.
    QTest::newRow("no end of the array")
        << http(200, plist(entry("productVersion", "2.1") +
                           "<key>productDownloadURL</key><array><string>http://a/1</string>"))
        << 5 << "New version found" << "2.1" << "" << "" << noUrls;
    // Only the last string, which has no closing tag, is dropped. The complete string before it is
    // kept.
    QTest::newRow("unclosed last entry dropped")
        << http(200, plist(entry("productVersion", "2.1") +
                           "<key>productDownloadURL</key><array><string>http://a/1</string><string>http://a/2</array>"))
        << 5 << "New version found" << "2.1" << "" << "" << QStringList{"http://a/1"};
    // An optional value that is cut short is left empty instead of failing the check.
    QTest::newRow("optional values cut short")
        << http(200, "<?xml?>" + entry("productVersion", "2.1") + "<key>productPageURL</key><string>http://a/")
        << 5 << "New version found" << "2.1" << "" << "" << noUrls;
  }

  void pageScanning() {
    QFETCH(QByteArray, reply);
    QFETCH(int, code);
    QFETCH(QString, message);
    // The server answers the single request with exactly these bytes.
    LoopbackServer server(LoopbackServer::Answer, reply);
    Socket socket;
    const Outcome o = check(socket, server.url(kListPath));
    QCOMPARE(o.codes, QList<int>{code});
    QCOMPARE(o.message, message);
    QTEST(o.version, "version");
    QTEST(o.notes, "notes");
    QTEST(o.page, "page");
    QTEST(o.downloads, "urls");
    // Indexes below zero and at the count give an empty string.
    QCOMPARE(socket.DownloadURL(-1), QString());
    QCOMPARE(socket.DownloadURL(o.downloads.size()), QString());
    // The request is a plain HTTP/1.0 GET for the list's path.
    QVERIFY(server.received.startsWith("GET /vetrano/version.plist HTTP/1.0\r\n"));
  }

  // A reply is read as far as its head says it goes: a reply that ends before that is a failed
  // check, never a list read from what happened to come.
  void replyFraming_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("notes");
    // ResetAfterReply sends the bytes and then resets the connection instead of closing it
    // normally.
    const int answer = LoopbackServer::Answer;
    const int reset = LoopbackServer::ResetAfterReply;
    const QString found = QStringLiteral("New version found");
    const QString notes = QStringLiteral("Faster console.");
    const qsizetype whole = kFullList.size();

    QTest::newRow("length as announced") << answer << head(lengthField(whole)) + kFullList << 5 << found << notes;
    // 100000 bytes are announced but only half the list arrives, so the check fails with 2 even
    // though the part that came holds the version.
    QTest::newRow("length announced, half sent, closed")
        << answer << head(lengthField(100000)) + kHalfList << 2 << Socket::kCutReplyText << "";
    QTest::newRow("length announced, half sent, reset")
        << reset << head(lengthField(whole)) + kHalfList << 2 << Socket::kCutReplyText << "";
    // The head never reaches its empty line, so there is no body at all.
    QTest::newRow("head cut short") << answer << QByteArray("HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n") << 2
                                    << Socket::kCutReplyText << "";
    // Bytes beyond the announced length are no part of the reply.
    QTest::newRow("more than announced")
        << answer << head(lengthField(kFullList.indexOf("<key>productReleaseNotes"))) + kFullList << 5 << found << "";
    QTest::newRow("the same length twice")
        << answer << head(lengthField(whole) + lengthField(whole)) + kFullList << 5 << found << notes;
    // Two lengths that differ make the reply unreadable, while two equal lengths, as in the row
    // above, are accepted.
    QTest::newRow("lengths that disagree")
        << answer << head(lengthField(whole) + lengthField(whole - 1)) + kFullList << 2 << Socket::kBadReplyText << "";
    // "4e2" is not a plain decimal number, so the length is rejected.
    QTest::newRow("length no number") << answer << head("Content-Length: 4e2\r\n") + kFullList << 2
                                      << Socket::kBadReplyText << "";
    QTest::newRow("no length, whole at the close") << answer << head("") + kFullList << 5 << found << notes;
    // Nothing tells where such a reply ends but the close: it is read as it came.
    QTest::newRow("no length, half at the close") << answer << head("") + kHalfList << 5 << found << "";
    QTest::newRow("chunked") << answer << head("Transfer-Encoding: chunked\r\n") + chunked(kFullList) << 5 << found
                             << notes;
    // Every data chunk arrives but the zero chunk does not, so the reply counts as cut.
    QTest::newRow("chunked, last chunk missing")
        << answer << head("Transfer-Encoding: chunked\r\n") + chunked(kFullList, false) << 2 << Socket::kCutReplyText
        << "";
    QTest::newRow("chunked, cut inside a chunk")
        << reset << head("Transfer-Encoding: chunked\r\n") + chunked(kFullList).left(200) << 2
        << Socket::kCutReplyText << "";
    // "zz" is no hex size, so the reply is rejected as bad.
    QTest::newRow("chunked, size no number")
        << answer << head("Transfer-Encoding: chunked\r\n") + "zz\r\n" + chunked(kFullList) << 2 << Socket::kBadReplyText
        << "";
  }

  void replyFraming() {
    QFETCH(int, mode);
    QFETCH(QByteArray, reply);
    QFETCH(int, code);
    LoopbackServer server(LoopbackServer::Mode(mode), reply);
    Socket socket;
    const Outcome o = check(socket, server.url(kListPath));
    QCOMPARE(o.codes, QList<int>{code});
    QTEST(o.message, "message");
    QTEST(o.notes, "notes");
    // A version is kept only when the check ends with 5.
    QCOMPARE(o.version, code == 5 ? QStringLiteral("2.1") : QString());
  }

  void installedVersionLowerCased() {
    LoopbackServer server(LoopbackServer::Answer, http(200, plist(entry("productVersion", "2.0B"))));
    Socket socket;
    // The installed version is lower-cased as well, so "2.0B" as published matches "2.0b" and
    // "2.0B" alike, and neither is newer.
    QCOMPARE(check(socket, server.url(kListPath), QStringLiteral("2.0b")).codes, QList<int>{0});
    QCOMPARE(check(socket, server.url(kListPath), QStringLiteral("2.0B")).codes, QList<int>{0});
  }

  void missingArguments_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("installed");
    QTest::addColumn<QString>("message");
    QTest::newRow("no url") << "" << "1.0" << "URL was not given";
    // The URL is checked first, so with both missing only its message appears.
    QTest::newRow("no url, no version") << "" << "" << "URL was not given";
    QTest::newRow("no version") << "http://127.0.0.1:1/" << "" << "Current version was not given";
  }

  void missingArguments() {
    QFETCH(QString, url);
    QFETCH(QString, installed);
    Socket socket;
    QList<int> codes;
    connect(&socket, &Socket::Finished, this, [&codes](int code) { codes << code; });
    socket.CheckVersion(url, installed);
    // Ended before CheckVersion returned, and nothing follows.
    QCOMPARE(codes, QList<int>{1});
    QTEST(socket.ErrorMessage(), "message");
    QTest::qWait(50);
    // The wait shows that no second end follows.
    QCOMPARE(codes, QList<int>{1});
  }

  void failedCheckKeepsPageAndDownloads() {
    LoopbackServer server(LoopbackServer::Answer, http(200, kFullList));
    Socket socket;
    QCOMPARE(check(socket, server.url(kListPath)).codes, QList<int>{5});

    server.reply = http(404, "");
    // A failed check clears the version and notes but keeps the page and downloads from the list
    // before it.
    Outcome o = check(socket, server.url(kListPath));
    QCOMPARE(o.codes, QList<int>{3});
    QCOMPARE(o.version, QString());
    QCOMPARE(o.notes, QString());
    QCOMPARE(o.page, QStringLiteral("http://www.morvane.example/vetrano/"));
    QCOMPARE(o.downloads.size(), 2);

    // A port from freePort refuses the connection, which gives code 2, and the earlier page and
    // downloads still stay.
    o = check(socket, QStringLiteral("http://127.0.0.1:%1/").arg(TestSupport::freePort()));
    QCOMPARE(o.codes, QList<int>{2});
    QCOMPARE(o.page, QStringLiteral("http://www.morvane.example/vetrano/"));
    QCOMPARE(o.downloads.size(), 2);

    // A list that gets as far as the page and downloads replaces them, also by nothing.
    server.reply = http(200, plist(entry("productVersion", "1.0")));
    o = check(socket, server.url(kListPath));
    QCOMPARE(o.codes, QList<int>{0});
    QCOMPARE(o.page, QString());
    QCOMPARE(o.downloads, QStringList());
  }

  void socketFailures_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("message");
    QTest::newRow("connection refused") << QStringLiteral("http://127.0.0.1:%1/v.plist").arg(TestSupport::freePort())
                                        << "Socket error 102";
    QTest::newRow("unusable address") << "gopher://127.0.0.1/v.plist" << "Server not found";
  }

  void socketFailures() {
    QFETCH(QString, url);
    Socket socket;
    const Outcome o = check(socket, url);
    QCOMPARE(o.codes, QList<int>{2});
    QTEST(o.message, "message");
  }

  void errorNumbers() {
    Socket socket;
    QList<int> codes;
    connect(&socket, &Socket::Finished, this, [&codes](int code) { codes << code; });
    // 103 and 108 have texts of their own. Any other number shows as "Socket error" and the
    // number.
    const QList<std::pair<int, QString>> cases = {{103, "Server not found"}, {108, "Out of memory"},
                                                  {102, "Socket error 102"}, {100, "Socket error 100"},
                                                  {105, "Socket error 105"}};
    for (const auto& [number, text] : cases) {
      socket.HandleError(number);
      QCOMPARE(socket.ErrorMessage(), text);
    }
    // Each HandleError call raises one Finished(2), so five calls give five codes.
    QCOMPARE(codes, QList<int>(cases.size(), 2));
  }

  void silentServerEndsOnce() {
    LoopbackServer server(LoopbackServer::Answer, http(200, kFullList));
    // The server answers after 900 ms, while the socket gives up after 200 ms without data, so the
    // limit is reached first.
    server.answerDelay = 900;
    Socket socket;
    socket.silenceLimitMs = 200;
    QList<int> codes;
    connect(&socket, &Socket::Finished, this, [&codes](int code) { codes << code; });
    socket.CheckVersion(server.url(kListPath), QStringLiteral("1.0"));
    QTRY_COMPARE(codes, QList<int>{2});
    QCOMPARE(socket.ErrorMessage(), Socket::kNoAnswerText);
    // The connection is given up, and the late answer makes no second end.
    QTRY_COMPARE(server.peersClosed, 1);
    QTRY_COMPARE(server.answersWritten, 1);
    QTest::qWait(100);
    QCOMPARE(codes, QList<int>{2});
    QCOMPARE(socket.NewVersion(), QString());

    // The next check starts afresh with its own limit.
    server.answerDelay = 0;
    QCOMPARE(check(socket, server.url(kListPath)).codes, QList<int>{5});
  }

  void checkLimits_data() {
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<QString>("message");
    const QByteArray reply = http(200, kFullList);
    QList<QByteArray> list;
    // Each piece has size / 16 + 1 bytes, which gives at most 16 pieces. An 800-byte reply gives
    // sixteen pieces of up to 51 bytes.
    for (qsizetype at = 0; at < reply.size(); at += reply.size() / 16 + 1)
      list << reply.mid(at, reply.size() / 16 + 1);
    // Pieces 100 ms apart, each well within the limit on silence, all of them longer than it.
    QTest::newRow("a list that arrives steadily") << list << QList<int>{5} << "New version found";
    // Pieces for half a minute, every one in time: the limit on the whole check ends it.
    QTest::newRow("a list that never ends") << list + QList<QByteArray>(300, " ") << QList<int>{2}
                                            << Socket::kTooLongText;
  }

  void checkLimits() {
    QFETCH(QList<QByteArray>, pieces);
    // Trickle sends the pieces one by one, trickleInterval milliseconds apart.
    LoopbackServer server(LoopbackServer::Trickle);
    server.tricklePieces = pieces;
    server.trickleInterval = 100;
    Socket socket;
    socket.silenceLimitMs = 1000;
    // With 100 ms between pieces, the 1000 ms silence limit is never reached. The steady list
    // takes about 1.6 seconds, under the 5000 ms whole limit. The 300 extra pieces add about 30
    // seconds and go past it.
    socket.wholeLimitMs = 5000;
    const Outcome o = check(socket, server.url(kListPath));
    QTEST(o.codes, "codes");
    QTEST(o.message, "message");
    // In both cases the socket closes the connection at the end.
    QTRY_VERIFY(server.peerClosed);
  }

  void windowAtOpening() {
    class CheckVersionWindow* window = freshWindow();
    QCOMPARE(window->windowTitle(), QStringLiteral("Update Check"));
    QCOMPARE(window->size(), QSize(467, 326));
    QCOMPARE(window->minimumSize(), QSize(429, 326));
    QVERIFY(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(shown(window, "VersionField"), App()->GetAppVersion());
    // Fields with no result yet show a single blank.
    QCOMPARE(shown(window, "VersionText"), QStringLiteral(" "));
    QCOMPARE(shown(window, "ReleaseNotesField"), QString());
    QCOMPARE(shown(window, "MessageField"), QStringLiteral(" "));
    QCOMPARE(shown(window, "productURLText"), QStringLiteral(" "));
    QCOMPARE(shown(window, "downloadURLText"), QStringLiteral(" "));
    QCOMPARE(shown(window, "StaticText5"), QStringLiteral("Installed Version"));
    QCOMPARE(shown(window, "StaticText1"), QStringLiteral("Avail. Version"));
    QCOMPARE(shown(window, "StaticText2"), QStringLiteral("Details"));
    QCOMPARE(control<QAbstractButton>(window, "OpenDownloadButton")->text(), QStringLiteral("Download Application"));
    QCOMPARE(control<QAbstractButton>(window, "OpenInfoPageButton")->text(), QStringLiteral("Open WebPage"));
    QVERIFY(!enabled(window, "OpenDownloadButton"));
    QVERIFY(!enabled(window, "OpenInfoPageButton"));
    auto* checkButton = control<QPushButton>(window, "CheckButton");
    QVERIFY(checkButton->isEnabled());
    QVERIFY(checkButton->isDefault());
    QVERIFY(!control<ChasingArrows>(window, "ProgressIndicator")->isVisible());
    QVERIFY(!control<QWidget>(window, "productURLText")->isVisible());
    QVERIFY(control<QPlainTextEdit>(window, "ReleaseNotesField")->isReadOnly());
    QVERIFY(control<MacPADVersionCheckSocket>(window, "versionSocket"));
  }

  void windowLayoutFollowsResizing() {
    class CheckVersionWindow* window = freshWindow();
    auto geometry = [window](const char* name) { return control<QWidget>(window, name)->geometry(); };
    const QRect notes = geometry("ReleaseNotesField"), check = geometry("CheckButton"),
                download = geometry("OpenDownloadButton"), progress = geometry("ProgressIndicator"),
                version = geometry("VersionText"), separator = geometry("Separator2");
    window->resize(700, 500);
    QTRY_COMPARE(window->size(), QSize(700, 500));
    // From 467 by 326 to 700 by 500, the window grows by 233 by 174. The notes field grows by
    // both, the check button moves right, the download button moves right and down, the progress
    // indicator moves down only, and the version text and separator widen.
    QCOMPARE(geometry("ReleaseNotesField").size(), notes.size() + QSize(233, 174));
    QCOMPARE(geometry("CheckButton"), check.translated(233, 0));
    QCOMPARE(geometry("OpenDownloadButton"), download.translated(233, 174));
    QCOMPARE(geometry("ProgressIndicator"), progress.translated(0, 174));
    QCOMPARE(geometry("VersionText").width(), version.width() + 233);
    QCOMPARE(geometry("Separator2").width(), separator.width() + 233);
    // The smallest size still shows every control whole and apart.
    window->resize(429, 326);
    QTRY_COMPARE(window->size(), QSize(429, 326));
    QVERIFY(geometry("OpenInfoPageButton").right() < geometry("OpenDownloadButton").left());
    // At the smallest size, the download button still ends inside the window's 429-pixel width.
    QVERIFY(geometry("OpenDownloadButton").right() < 429);
    QVERIFY(geometry("VersionField").right() < geometry("MessageField").left());
    QVERIFY(geometry("MessageField").right() < geometry("CheckButton").left());
    QVERIFY(geometry("ReleaseNotesField").height() > 60);
  }

  void checkRunsThroughTheWindow() {
    LoopbackServer server(LoopbackServer::Answer, http(200, kFullList));
    // The 400 ms delay keeps the check busy while the close attempts below are made.
    server.answerDelay = 400;
    MakerSite::SetBase(server.base());
    QPointer<class CheckVersionWindow> window = freshWindow();
    auto* checkButton = control<QPushButton>(window, "CheckButton");
    QTest::mouseClick(checkButton, Qt::LeftButton);

    // Busy: one check at a time, and the window stays.
    QVERIFY(!checkButton->isEnabled());
    QVERIFY(control<ChasingArrows>(window, "ProgressIndicator")->isVisible());
    // Close refuses while the check runs, and each refusal beeps once.
    QVERIFY(!window->Close());
    QCOMPARE(TestSupport::recorded().beeps, 1);
    // Ctrl+W goes to whatever has focus, or to the window if nothing does, and is refused with a
    // second beep.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.data(), Qt::Key_W,
                    Qt::ControlModifier);
    QCOMPARE(TestSupport::recorded().beeps, 2);
    // Pending deferred deletes run here, so a close that had gone through would already have
    // removed the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window && window->isVisible());

    QTRY_VERIFY_WITH_TIMEOUT(checkButton->isEnabled(), 10000);
    // One connection: the refused closes did not start a second check.
    QCOMPARE(server.connections, 1);
    QVERIFY(!control<ChasingArrows>(window, "ProgressIndicator")->isVisible());
    QCOMPARE(shown(window, "MessageField"), QStringLiteral("New version found"));
    QCOMPARE(shown(window, "VersionText"), QStringLiteral("2.1"));
    QCOMPARE(shown(window, "ReleaseNotesField"), QStringLiteral("Faster console."));
    QVERIFY(enabled(window, "OpenDownloadButton"));
    QVERIFY(enabled(window, "OpenInfoPageButton"));

    QTest::mouseClick(control<QAbstractButton>(window, "OpenDownloadButton"), Qt::LeftButton);
    QTest::mouseClick(control<QAbstractButton>(window, "OpenInfoPageButton"), Qt::LeftButton);
    // The download button opens the first download address, and the info button opens the page
    // address.
    QCOMPARE(TestSupport::recorded().urls, QStringList({"http://www.morvane.example/downloads/Vetrano-2.1.dmg",
                                                        "http://www.morvane.example/vetrano/"}));

    // Idle again: Command-W closes it, without a beep.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.data(), Qt::Key_W,
                    Qt::ControlModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Once idle, Ctrl+W closes the window, and the deferred delete destroys it.
    QVERIFY(window.isNull());
    QCOMPARE(TestSupport::recorded().beeps, 2);
  }

  void returnStartsACheck() {
    LoopbackServer server(LoopbackServer::Answer, http(200, kFullList));
    MakerSite::SetBase(server.base());
    class CheckVersionWindow* window = freshWindow();
    // Return presses the default button, so it starts a check just as a click on it would.
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_COMPARE(shown(window, "MessageField"), QStringLiteral("New version found"));
    QCOMPARE(server.connections, 1);
  }

  void linkButtonsFollowTheLatestList() {
    LoopbackServer server(LoopbackServer::Answer, http(200, kFullList));
    MakerSite::SetBase(server.base());
    class CheckVersionWindow* window = freshWindow();
    clickCheckAndWait(window);
    QVERIFY(enabled(window, "OpenDownloadButton") && enabled(window, "OpenInfoPageButton"));

    // A failed check keeps the addresses of the earlier list, and their buttons.
    server.reply = http(404, "");
    clickCheckAndWait(window);
    QCOMPARE(shown(window, "MessageField"), QStringLiteral("404 error returned from server"));
    QCOMPARE(shown(window, "VersionText"), QString());
    QCOMPARE(shown(window, "ReleaseNotesField"), QString());
    QVERIFY(enabled(window, "OpenDownloadButton") && enabled(window, "OpenInfoPageButton"));

    // A list with a version only takes them away.
    server.reply = http(200, plist(entry("productVersion", "1.0 [build 0]")));
    clickCheckAndWait(window);
    QCOMPARE(shown(window, "MessageField"), QStringLiteral("No new version"));
    QVERIFY(!enabled(window, "OpenDownloadButton"));
    QVERIFY(!enabled(window, "OpenInfoPageButton"));
    // The version-only list also clears the download address field.
    QCOMPARE(shown(window, "downloadURLText"), QString());
  }

  void onlyWebAddressesOpen_data() {
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("opened");
    QTest::newRow("http") << QByteArray("http://www.morvane.example/v.dmg") << true << "http://www.morvane.example/v.dmg";
    QTest::newRow("https, upper-case scheme") << QByteArray("HTTPS://www.morvane.example/v.dmg") << true
                                              << "HTTPS://www.morvane.example/v.dmg";
    // Characters a browser escapes itself: the address goes to it as it came.
    QTest::newRow("blank in the file name") << QByteArray("http://www.morvane.example/Vetrano 2.1.dmg") << true
                                            << "http://www.morvane.example/Vetrano 2.1.dmg";
    QTest::newRow("bar and braces") << QByteArray("http://www.morvane.example/get?v={2.1}|mac") << true
                                    << "http://www.morvane.example/get?v={2.1}|mac";
    QTest::newRow("lone percent") << QByteArray("http://www.morvane.example/100%") << true
                                  << "http://www.morvane.example/100%";
    QTest::newRow("blanks around") << QByteArray(" http://www.morvane.example/v.dmg\t") << true
                                   << "http://www.morvane.example/v.dmg";
    QTest::newRow("local file") << QByteArray("file:///etc/passwd") << false << "";
    QTest::newRow("script") << QByteArray("javascript:alert(1)") << false << "";
    QTest::newRow("other program") << QByteArray("vnc://10.0.0.1") << false << "";
    QTest::newRow("no scheme") << QByteArray("www.morvane.example/v.dmg") << false << "";
    // An http address with no host is rejected.
    QTest::newRow("http without host") << QByteArray("http:///etc/passwd") << false << "";
    QTest::newRow("blank before the scheme") << QByteArray(" file:///etc/passwd") << false << "";
  }

  void onlyWebAddressesOpen() {
    QFETCH(QByteArray, address);
    QFETCH(bool, opens);
    QFETCH(QString, opened);
    LoopbackServer server(LoopbackServer::Answer,
                          http(200, plist(entry("productVersion", "2.1") + entry("productPageURL", address) +
                                          downloads({address}))));
    MakerSite::SetBase(server.base());
    class CheckVersionWindow* window = freshWindow();
    clickCheckAndWait(window);
    // The field shows the address as received, even when the buttons stay disabled.
    QCOMPARE(shown(window, "downloadURLText"), QString::fromUtf8(address));
    QCOMPARE(enabled(window, "OpenDownloadButton"), opens);
    QCOMPARE(enabled(window, "OpenInfoPageButton"), opens);
    QTest::mouseClick(control<QAbstractButton>(window, "OpenDownloadButton"), Qt::LeftButton);
    QTest::mouseClick(control<QAbstractButton>(window, "OpenInfoPageButton"), Qt::LeftButton);
    // Both buttons open the same address, trimmed, or nothing is recorded at all.
    QCOMPARE(TestSupport::recorded().urls, opens ? QStringList({opened, opened}) : QStringList());
    // Read as the platform reads an address it opens, it names the web page on the same host.
    for (const QString& url : TestSupport::recorded().urls) {
      QVERIFY(QUrl(url).isValid());
      QCOMPARE(QUrl(url).host(), QStringLiteral("www.morvane.example"));
    }
  }

  // Whatever the list holds, the window's fields get a text whose layout costs little: notes of
  // any length are shown by their start, and an address longer than its field holds is not
  // offered rather than cut.
  void longValuesShownBounded_data() {
    QTest::addColumn<QByteArray>("notes");
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QString>("shownNotesStart");
    const qsizetype big = 100 * 1000;
    QTest::newRow("unbroken notes") << QByteArray(big, 'x') << QByteArray("2.1") << QByteArray("http://a.example/")
                                    << "xxxx";
    // 100000 copies of "&amp;" decode to 100000 ampersands with no break between them.
    QTest::newRow("entities that decode to one run") << QByteArray("&amp;").repeated(big) << QByteArray("2.1")
                                                     << QByteArray("http://a.example/") << "&&&&";
    QTest::newRow("line breaks") << QByteArray(big, '\n') << QByteArray("2.1") << QByteArray("http://a.example/")
                                 << "\n\n\n\n";
    QTest::newRow("long version and address")
        << QByteArray("Notes.") << "2." + QByteArray(big, '1') << "http://a.example/" + QByteArray(40000, 'a')
        << "Notes.";
  }

  void longValuesShownBounded() {
    QFETCH(QByteArray, notes);
    QFETCH(QByteArray, version);
    QFETCH(QByteArray, address);
    QFETCH(QString, shownNotesStart);
    LoopbackServer server(LoopbackServer::Answer,
                          http(200, plist(entry("productVersion", version) + entry("productReleaseNotes", notes) +
                                          entry("productPageURL", address) + downloads({address}))));
    MakerSite::SetBase(server.base());
    class CheckVersionWindow* window = freshWindow();
    clickCheckAndWait(window);
    QCOMPARE(shown(window, "MessageField"), QStringLiteral("New version found"));

    const QTextDocument* document = control<QPlainTextEdit>(window, "ReleaseNotesField")->document();
    // The bound allows kLabelLength characters, one ellipsis, and the paragraph separator that
    // characterCount always includes.
    QVERIFY2(document->characterCount() <= ShownText::kLabelLength + 2, qPrintable(QString::number(document->characterCount())));
    QVERIFY(document->toPlainText().startsWith(shownNotesStart));
    if (notes.size() > ShownText::kLabelLength)
      QVERIFY(document->toPlainText().endsWith(QChar(0x2026)));
    const QString versionShown = shown(window, "VersionText");
    // A long version is cut to kTitleLength characters plus one ellipsis.
    QVERIFY(versionShown.size() <= ShownText::kTitleLength + 1);
    QVERIFY(versionShown.startsWith(QString::fromLatin1(version.left(8))));

    // An address longer than the line edit's maxLength is not shown at all, and its buttons stay
    // disabled.
    const bool fits = address.size() <= control<QLineEdit>(window, "downloadURLText")->maxLength();
    QCOMPARE(shown(window, "downloadURLText"), fits ? QString::fromLatin1(address) : QString());
    QCOMPARE(shown(window, "productURLText"), fits ? QString::fromLatin1(address) : QString());
    QCOMPARE(enabled(window, "OpenDownloadButton"), fits);
    QCOMPARE(enabled(window, "OpenInfoPageButton"), fits);
  }

  // The list the server meant to send never came whole: the window says so where it shows every
  // result, and shows no version or notes read from the part that came.
  void cutReplyShownAsAFailure() {
    // 100000 bytes are announced but only half the list is sent, so the check ends with a cut
    // reply.
    LoopbackServer server(LoopbackServer::Answer, head(lengthField(100000)) + kHalfList);
    MakerSite::SetBase(server.base());
    class CheckVersionWindow* window = freshWindow();
    clickCheckAndWait(window);
    QCOMPARE(shown(window, "MessageField"), Socket::kCutReplyText);
    QCOMPARE(shown(window, "VersionText"), QString());
    QCOMPARE(shown(window, "ReleaseNotesField"), QString());
    QVERIFY(!control<ChasingArrows>(window, "ProgressIndicator")->isVisible());
    // Once the check has ended, Close succeeds on the first try.
    QVERIFY(window->Close());
  }

  void unansweredChecksEndTheBusyState_data() {
    QTest::addColumn<bool>("listening");
    QTest::addColumn<QString>("message");
    // The silent server accepts the connection but never answers, so the 300 ms silence limit ends
    // the check.
    QTest::newRow("server never answers") << true << Socket::kNoAnswerText;
    QTest::newRow("connection refused") << false << "Socket error 102";
  }

  void unansweredChecksEndTheBusyState() {
    QFETCH(bool, listening);
    LoopbackServer server(LoopbackServer::Silent);
    MakerSite::SetBase(listening ? server.base()
                                 : QStringLiteral("http://127.0.0.1:%1").arg(TestSupport::freePort()));
    QPointer<class CheckVersionWindow> window = freshWindow();
    // The silence limit is shortened on the window's own socket, which the window holds as a child
    // named versionSocket.
    control<MacPADVersionCheckSocket>(window, "versionSocket")->silenceLimitMs = 300;
    clickCheckAndWait(window);
    QTEST(shown(window, "MessageField"), "message");
    QVERIFY(!control<ChasingArrows>(window, "ProgressIndicator")->isVisible());
    QVERIFY(window->Close());
    // No beep: the window was idle, so Close was accepted straight away.
    QCOMPARE(TestSupport::recorded().beeps, 0);
  }
};

VETRANO_TEST_MAIN(TestVersionCheck)
#include "tst_versioncheck.moc"
