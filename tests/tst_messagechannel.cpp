// The message channel over real loopback sockets: framing, the answer, the switch of both modes.
#include "LoopbackServer.h"
#include "TestSupport.h"

#include "core/MVDebugClientSocket.h"
#include "core/MVDebugServerSocket.h"
#include "core/MVPHPDebugManager.h"
#include "core/MainDebugWindow.h"
#include "framework/Canvas.h"
#include "framework/Listbox.h"
#include "framework/RuntimeException.h"
#include "framework/Platform.h"
#include "framework/ServerSocket.h"
#include "framework/TCPSocket.h"
#include "framework/Timer.h"
#include "prefs/MVPreferences.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <pugixml.hpp>
#include <unistd.h>

namespace {

MVPHPDebugManager* manager() { return App()->thePHPDebugManager.get(); }
MVPreferences* prefs() { return App()->thePreferences.get(); }
Listbox* consoleList() { return MainDebugWindow()->Control<Listbox>(QStringLiteral("MainListBox")); }
QString infoLine() { return MainDebugWindow()->Control<QLabel>(QStringLiteral("MainInfoField"))->text(); }

QStringList consoleTexts() {
  QStringList rows;
  for (int r = 0; r < consoleList()->ListCount(); ++r)
    rows << consoleList()->Cell(r, 1);
  return rows;
}

// The process's open sockets (Linux); the event loop's own descriptors come and go apart.
int openSockets() {
  int sockets = 0;
  const auto descriptors = QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::Files | QDir::System);
  for (const QFileInfo& descriptor : descriptors)
    sockets += descriptor.symLinkTarget().contains(QLatin1String("socket:")) ? 1 : 0;
  return sockets;
}

#if defined(MSG_NOSIGNAL)
constexpr int kNoSignal = MSG_NOSIGNAL;
#else
constexpr int kNoSignal = 0;
#endif

// A plain socket for the cases a QTcpSocket cannot make. The test blocks on it while the listener
// it talks to waits in the same thread: a time-out turns an answer that never comes into a
// failure instead of a hang.
int blockingSocket() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd >= 0) {
    const timeval limit{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  }
  return fd;
}

// Ticks of the console's poll timer in the tests: its real period, a second, asserted once.
constexpr int kTestPollPeriod = 100;

sockaddr_in loopback(quint16 port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// A peer of the channel: sends pieces with pauses, optionally half-closes, and collects the
// answer until the server closes.
struct Peer {
  QTcpSocket socket;
  QByteArray answer;
  bool closedByServer = false;

  explicit Peer(quint16 port) {
    QObject::connect(&socket, &QTcpSocket::readyRead, [this] { answer += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, [this] { closedByServer = true; });
    socket.connectToHost(QHostAddress::LocalHost, port);
  }

  bool connected() { return socket.waitForConnected(3000); }

  void send(const QByteArray& bytes) { socket.write(bytes); }

  // Ends our sending side; the server may still answer.
  void halfClose() {
    socket.flush();
    ::shutdown(int(socket.socketDescriptor()), SHUT_WR);
  }
};

// A listener whose connections answer the first bytes with more than the kernel takes at once.
class BulkAnswer : public TCPSocket {
 public:
  static QByteArray payload() {
    QByteArray bytes(8 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
      bytes[i] = char('a' + i % 26);
    return bytes;
  }

 protected:
  void DataAvailable() override {
    ReadAll();
    Write(payload());
    Close();
  }
};

class BulkServer : public ServerSocket {
 protected:
  TCPSocket* AddSocket() override { return new BulkAnswer; }
};

// A listener with one place whose connections answer once "</end>" has come, and never end on
// their own.
class OnePlaceAnswer : public TCPSocket {
 protected:
  void DataAvailable() override {
    myData += ReadAll();
    if (myData.contains("</end>")) {
      Write("ok");
      Close();
    }
  }

 private:
  QByteArray myData;
};

class OnePlaceServer : public ServerSocket {
 public:
  OnePlaceServer() {
    MaximumSocketsConnected = 1;
    MinimumSocketsAvailable = 1;
    YieldAfterMilliseconds = 0;
  }

 protected:
  TCPSocket* AddSocket() override { return new OnePlaceAnswer; }
};

// Counts the turns of the event loop while it lives: one posted event per turn, which posts the
// next (an event posted while posted events are sent waits for the next turn; those still posted
// go with the object).
class TurnCounter : public QObject {
 public:
  TurnCounter() { post(); }
  int turn() const { return myTurn; }

 private:
  void post() {
    QMetaObject::invokeMethod(this, [this] {
      ++myTurn;
      post();
    }, Qt::QueuedConnection);
  }
  int myTurn = 0;
};

// The bytes the process holds on its heap: what it has allocated and not freed yet.
qint64 heldBytes() {
#if defined(__GLIBC__)
  const struct mallinfo2 info = mallinfo2();
  return qint64(info.uordblks + info.hblkhd);
#else
  return -1;
#endif
}

// The most heldBytes() was at any row handed to the console or any block the XML parser asked
// for, while theSampling is on: the moments when a document, its text and its parse coexist.
qint64 theMostHeld = 0;
bool theSampling = false;
void sampleHeld(qint64 more = 0) {
  if (theSampling)
    theMostHeld = qMax(theMostHeld, heldBytes() + more);
}
void* samplingAllocate(size_t size) {
  sampleHeld(qint64(size));
  return std::malloc(size);
}
void samplingDeallocate(void* block) { std::free(block); }

// A console that notes, for each row, the text's start and the turn it came in; the rows go in
// as usual.
class TurnConsole : public MainDebugWindow {
 public:
  explicit TurnConsole(const TurnCounter& turns) : myTurns(turns) { RaiseOpen(); }

  struct Row {
    QString start;
    int turn;
  };
  std::vector<Row> rows;

  void ShowString(int kind, const QString& text) override {
    note(text);
    MainDebugWindow::ShowString(kind, text);
  }
  void ShowString(int kind, const PicturePtr& picture, const QString& text) override {
    note(text);
    MainDebugWindow::ShowString(kind, picture, text);
  }
  void ShowString(int kind, const PicturePtr& picture, qsizetype leadingBlanks, const QString& text) override {
    note(text);
    MainDebugWindow::ShowString(kind, picture, leadingBlanks, text);
  }

  // The turns of the rows whose text starts with prefix, in the order they came.
  QList<int> turnsOf(const QString& prefix) const {
    QList<int> turns;
    for (const Row& row : rows)
      if (row.start.startsWith(prefix))
        turns << row.turn;
    return turns;
  }

 private:
  void note(const QString& text) {
    sampleHeld();
    rows.push_back({text.left(64), myTurns.turn()});
  }
  const TurnCounter& myTurns;
};

// A TurnConsole in the Debug Console's place for the life of the object.
struct WatchedConsole {
  TurnCounter turns;
  TurnConsole console{turns};
  QPointer<class MainDebugWindow> saved = App()->thePHPDebugManager->myDebugWindow;
  WatchedConsole() { App()->thePHPDebugManager->myDebugWindow = &console; }
  ~WatchedConsole() { App()->thePHPDebugManager->myDebugWindow = saved; }
};

}  // namespace

class MessageChannelTest : public QObject {
  Q_OBJECT

  quint16 myPort = 0;

  void switchClick() { MainDebugWindow()->toogleListenButton_MouseDown(); }

  void startListening() {
    myPort = TestSupport::freePort();
    prefs()->SetProperty(kPrefDebugMode, QStringLiteral("a"));
    prefs()->SetProperty(kPrefActiveListenPort, QString::number(myPort));
    if (!manager()->myServerSocket)
      switchClick();
    QVERIFY(manager()->myServerSocket);
  }

  void stopListening() {
    if (manager()->myServerSocket)
      switchClick();
  }

  static bool waitClosed(Peer& peer, int ms = 5000) {
    return QTest::qWaitFor([&peer] { return peer.closedByServer; }, ms);
  }

 private Q_SLOTS:
  void initTestCase() { App()->Init(); }

  void init() {
    consoleList()->DeleteAllRows();
    TestSupport::recorded().clear();
  }

  void cleanup() {
    // Connections that a failed test left behind end here, not inside the next test.
    if (manager()->myServerSocket)
      QTRY_COMPARE_WITH_TIMEOUT(manager()->myServerSocket->ActiveConnections(), 0, 10000);
    stopListening();
  }

  void defaultsAreWrittenAtStart() {
    QCOMPARE(prefs()->GetProperty(kPrefDebugPassiveSecret).StringValue(), QStringLiteral("quib"));
    QCOMPARE(prefs()->GetProperty(kPrefDebugPassiveURL).StringValue(),
             QStringLiteral("http://localhost/ZORorirovi.inc.php"));
    QVERIFY(prefs()->HasProperty(kPrefDebugMode));
    QVERIFY(prefs()->HasProperty(kPrefActiveListenPort));
  }

  void framing_data() {
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<bool>("halfClose");
    QTest::addColumn<QStringList>("rows");

    const QByteArray doc = "<debug><type>message</type><data>hi</data></debug>";
    QTest::newRow("one piece") << QList<QByteArray>{doc} << false << QStringList{"  hi"};
    QList<QByteArray> bytes;
    for (char c : doc)
      bytes << QByteArray(1, c);
    QTest::newRow("byte by byte") << bytes << false << QStringList{"  hi"};
    QTest::newRow("end tag split") << QList<QByteArray>{doc.left(doc.size() - 4), doc.right(4)} << false
                                   << QStringList{"  hi"};
    const QByteArray other = "<debug><type>x</type></debug>\r\n  ";
    QTest::newRow("trailing bytes kept")
        << QList<QByteArray>{other} << false << QStringList{"'x': " + QString::fromLatin1(other)};
    QTest::newRow("end tag alone") << QList<QByteArray>{"</debug>"} << false
                                   << QStringList{"Vetrano: Internal erro [XML]", "</debug>"};
    QTest::newRow("early close") << QList<QByteArray>{"<debug><type>mess"} << true
                                 << QStringList{"Vetrano: Internal erro [XML]", "<debug><type>mess"};
    QTest::newRow("empty connection") << QList<QByteArray>{} << true
                                      << QStringList{"Vetrano: Internal erro [XML]", ""};
    QTest::newRow("second document on the connection")
        << QList<QByteArray>{doc + doc} << false
        << QStringList{"Vetrano: Internal erro [XML]", QString::fromLatin1(doc + doc)};
  }

  void framing() {
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(bool, halfClose);
    QFETCH(QStringList, rows);
    startListening();

    Peer peer(myPort);
    QVERIFY(peer.connected());
    for (const QByteArray& piece : pieces) {
      peer.send(piece);
      QTest::qWait(pieces.size() > 8 ? 1 : 30);
    }
    if (halfClose)
      peer.halfClose();
    QVERIFY(waitClosed(peer));
    QCOMPARE(peer.answer, QByteArray("ok"));
    QCOMPARE(consoleTexts(), rows);
  }

  // The limit holds for the whole document: bytes that keep trickling in do not extend it.
  void tricklingConnectionIsProcessedAsItStandsAtItsTimeLimit() {
    const int saved = MVDebugClientSocket::TimeLimitMilliseconds;
    MVDebugClientSocket::TimeLimitMilliseconds = 400;
    stopListening();  // the pool of waiting sockets was made with the old limit
    startListening();
    Peer peer(myPort);
    QVERIFY(peer.connected());
    const QByteArray start = "<debug><type>message</type><data>";
    peer.send(start);
    QTimer trickle;
    connect(&trickle, &QTimer::timeout, &trickle, [&] { peer.send("x"); });
    trickle.start(50);
    const bool closed = waitClosed(peer, 10000);
    trickle.stop();
    MVDebugClientSocket::TimeLimitMilliseconds = saved;
    stopListening();
    QVERIFY(closed);
    QCOMPARE(peer.answer, QByteArray("ok"));
    const QStringList rows = consoleTexts();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0], QStringLiteral("Vetrano: Internal erro [XML]"));
    QVERIFY2(rows[1].startsWith(QLatin1String(start)), qPrintable(rows[1]));
    QVERIFY2(QStringView(rows[1]).mid(start.size()).count(QLatin1Char('x')) == rows[1].size() - start.size(),
             qPrintable(rows[1]));
  }

  // Peers that stall and then reach their time limit together, or close together, are processed
  // one in each turn of the event loop, and a sender that comes meanwhile is answered in between.
  // The bytes of each go as soon as its text is made: beyond what the rows keep, the process
  // holds a few documents' worth at most, not one per peer.
  void stalledPeersEndingTogetherAreProcessedOneATurn_data() {
    QTest::addColumn<bool>("closeTogether");
    QTest::newRow("at their time limit") << false;
    QTest::newRow("closed by their peers") << true;
  }

  void stalledPeersEndingTogetherAreProcessedOneATurn() {
    QFETCH(bool, closeTogether);
    constexpr int kStalled = 10;
    constexpr qsizetype kBytes = 3 * 1024 * 1024;
    constexpr int kLimit = 3000;
    const int savedLimit = MVDebugClientSocket::TimeLimitMilliseconds;
    MVDebugClientSocket::TimeLimitMilliseconds = kLimit;
    const auto restoreLimit = qScopeGuard([=] { MVDebugClientSocket::TimeLimitMilliseconds = savedLimit; });
    stopListening();  // the pool of waiting sockets was made with the old limit
    startListening();
    WatchedConsole watched;
    const qint64 heldBefore = heldBytes();

    QElapsedTimer sinceConnected;
    sinceConnected.start();
    const QByteArray start = "<debug><type>message</type><data>";
    std::vector<std::unique_ptr<Peer>> peers;
    for (int i = 0; i < kStalled; ++i) {
      peers.push_back(std::make_unique<Peer>(myPort));
      peers.back()->send(start + QByteArray(kBytes, '\xe9'));
    }
    QTRY_VERIFY(std::all_of(peers.begin(), peers.end(), [](auto& peer) { return peer->socket.bytesToWrite() == 0; }));
    QCOMPARE(manager()->myServerSocket->ActiveConnections(), kStalled);
    QTest::qWait(200);  // the listener reads what the kernel still holds

    // A sender whose whole document waits in the kernel when the peers' ends come.
    const int fresh = blockingSocket();
    QVERIFY(fresh >= 0);
    const auto closeFresh = qScopeGuard([fresh] { ::close(fresh); });
    const sockaddr_in address = loopback(myPort);
    QCOMPARE(::connect(fresh, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const QByteArray document = "<debug><type>message</type><data>fresh</data></debug>";
    QCOMPARE(::send(fresh, document.constData(), size_t(document.size()), kNoSignal), ssize_t(document.size()));
    QVERIFY2(watched.console.rows.empty(), "a peer reached its limit before all were in");
    if (closeTogether) {
      for (auto& peer : peers)
        peer->halfClose();
      QThread::msleep(100);
    } else {
      QThread::msleep(ulong(qMax<qint64>(0, kLimit + 200 - sinceConnected.elapsed())));
    }

    theMostHeld = 0;
    theSampling = true;
    pugi::set_memory_management_functions(samplingAllocate, samplingDeallocate);
    const auto stopSampling = qScopeGuard([] {
      theSampling = false;
      pugi::set_memory_management_functions(std::malloc, std::free);
    });
    QTRY_COMPARE_WITH_TIMEOUT(watched.console.turnsOf(QStringLiteral("Vetrano: Internal erro")).size(), kStalled,
                              30000);
    theSampling = false;

    const QList<int> stalledTurns = watched.console.turnsOf(QString::fromLatin1(start));
    QCOMPARE(stalledTurns.size(), kStalled);
    for (int i = 1; i < kStalled; ++i)
      QVERIFY2(stalledTurns[i] > stalledTurns[i - 1], qPrintable(QStringLiteral("documents %1 and %2 in turn %3")
                                                                     .arg(i - 1).arg(i).arg(stalledTurns[i])));
    const QList<int> freshTurn = watched.console.turnsOf(QStringLiteral("  fresh"));
    QCOMPARE(freshTurn.size(), 1);
    QVERIFY2(freshTurn.first() < stalledTurns.last(),
             qPrintable(QStringLiteral("fresh in turn %1, the stalled ones in turns %2 to %3")
                            .arg(freshTurn.first()).arg(stalledTurns.first()).arg(stalledTurns.last())));
    char answer[3] = {};
    QCOMPARE(::recv(fresh, answer, sizeof answer, MSG_WAITALL), ssize_t(2));
    QCOMPARE(QByteArray(answer), QByteArray("ok"));
    for (auto& peer : peers)
      QVERIFY(waitClosed(*peer));

    peers.clear();
    QTRY_COMPARE(manager()->myServerSocket->ActiveConnections(), 0);
    QTest::qWait(50);  // closed connections are deleted once the turn that closed them is over
    const qint64 rowsKeep = heldBytes() - heldBefore;
    // The rows hold every character received; a count that says less does not see our blocks
    // (no such count on this C library, or a sanitizer's allocator in its place).
    if (heldBefore < 0 || rowsKeep < kStalled * kBytes)
      QSKIP("no count of the bytes held here");
    const qint64 beyondRows = theMostHeld - heldBefore - rowsKeep;
    QVERIFY2(beyondRows <= 3 * kBytes, qPrintable(QStringLiteral("%1 MB held beyond the %2 MB that the rows keep")
                                                      .arg(beyondRows >> 20).arg(rowsKeep >> 20)));
  }

  // Peers that send half a document and stall hold places; once every place is taken, the one
  // that has been silent longest gives its place to a newcomer and is processed as it stands.
  // The others stay connected: the newcomer did not wait for their time limit.
  void stalledPeersGiveWayWhenEveryPlaceIsTaken_data() {
    QTest::addColumn<int>("stalled");
    QTest::addColumn<bool>("oneGivesWay");
    QTest::newRow("a place is free") << 99 << false;
    QTest::newRow("every place is taken") << 100 << true;
  }

  void stalledPeersGiveWayWhenEveryPlaceIsTaken() {
    QFETCH(int, stalled);
    QFETCH(bool, oneGivesWay);
    startListening();
    QCOMPARE(manager()->myServerSocket->MaximumSocketsConnected, 100);
    std::vector<std::unique_ptr<Peer>> peers;
    for (int i = 0; i < stalled; ++i) {
      peers.push_back(std::make_unique<Peer>(myPort));
      peers.back()->send("<debug><type>message</type><data>stalled " + QByteArray::number(i));
    }
    QTRY_COMPARE(manager()->myServerSocket->ActiveConnections(), stalled);
    // All but the first say a little more, so the first is the one silent longest.
    QTest::qWait(50);
    for (int i = 1; i < stalled; ++i)
      peers[size_t(i)]->send(" more");
    QTest::qWait(100);

    Peer newcomer(myPort);
    newcomer.send("<debug><type>message</type><data>newcomer</data></debug>");
    QVERIFY(waitClosed(newcomer, 10000));
    QCOMPARE(newcomer.answer, QByteArray("ok"));

    QStringList expected{"  newcomer"};
    if (oneGivesWay) {
      QVERIFY(peers[0]->closedByServer);
      QCOMPARE(peers[0]->answer, QByteArray("ok"));
      expected << "Vetrano: Internal erro [XML]" << "<debug><type>message</type><data>stalled 0";
    }
    for (int i = oneGivesWay ? 1 : 0; i < stalled; ++i) {
      QVERIFY2(!peers[size_t(i)]->closedByServer && peers[size_t(i)]->answer.isEmpty(), qPrintable(QString::number(i)));
    }
    QCOMPARE(consoleTexts(), expected);
    QCOMPARE(manager()->myServerSocket->ActiveConnections(), stalled - (oneGivesWay ? 1 : 0));

    peers.clear();
    QTRY_COMPARE(manager()->myServerSocket->ActiveConnections(), 0);
  }

  // Newcomers that find every place taken all at once: the stalled peers give way one in each turn
  // of the event loop, each processed as it stands, and every newcomer is answered.
  void stalledPeersGiveWayOneATurn() {
    startListening();
    WatchedConsole watched;
    const int places = manager()->myServerSocket->MaximumSocketsConnected;
    std::vector<std::unique_ptr<Peer>> peers;
    for (int i = 0; i < places; ++i) {
      peers.push_back(std::make_unique<Peer>(myPort));
      peers.back()->send("<debug><type>message</type><data>stalled " + QByteArray::number(i));
    }
    QTRY_COMPARE(manager()->myServerSocket->ActiveConnections(), places);
    QTest::qWait(manager()->myServerSocket->YieldAfterMilliseconds + 100);  // old enough to give way

    // No event is handled until every newcomer's document waits in the kernel.
    constexpr int kNewcomers = 5;
    std::vector<int> newcomers;
    const auto closeAll = qScopeGuard([&] {
      for (int fd : newcomers)
        ::close(fd);
    });
    for (int i = 0; i < kNewcomers; ++i) {
      const int fd = blockingSocket();
      QVERIFY(fd >= 0);
      newcomers.push_back(fd);
      const sockaddr_in address = loopback(myPort);
      QCOMPARE(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
      const QByteArray document = "<debug><type>message</type><data>newcomer</data></debug>";
      QCOMPARE(::send(fd, document.constData(), size_t(document.size()), kNoSignal), ssize_t(document.size()));
    }
    QTRY_COMPARE_WITH_TIMEOUT(watched.console.turnsOf(QStringLiteral("  newcomer")).size(), kNewcomers, 10000);

    const QList<int> gaveWay = watched.console.turnsOf(QStringLiteral("<debug><type>message</type><data>stalled"));
    QVERIFY2(gaveWay.size() >= 2, qPrintable(QString::number(gaveWay.size())));
    for (qsizetype i = 1; i < gaveWay.size(); ++i)
      QVERIFY2(gaveWay[i] > gaveWay[i - 1], qPrintable(QStringLiteral("two gave way in turn %1").arg(gaveWay[i])));
    for (int fd : newcomers) {
      char answer[3] = {};
      QCOMPARE(::recv(fd, answer, sizeof answer, MSG_WAITALL), ssize_t(2));
      QCOMPARE(QByteArray(answer), QByteArray("ok"));
    }
    peers.clear();
  }

  // The listener stops while the connection that was to give way to a newcomer waits for its
  // end: nobody waits for its place any more, and it goes on reading to the end of its document.
  void connectionToldToGiveWayGoesOnWhenTheListenerStops() {
    OnePlaceServer server;
    server.Port = TestSupport::freePort();
    QVERIFY(server.Listen());
    const sockaddr_in address = loopback(quint16(server.Port));
    const int stalled = blockingSocket();
    const int newcomer = blockingSocket();
    int trigger[2] = {-1, -1};
    QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM, 0, trigger), 0);
    const auto closeAll = qScopeGuard([&] {
      for (int fd : {stalled, newcomer, trigger[0], trigger[1]})
        ::close(fd);
    });
    QCOMPARE(::connect(stalled, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    QCOMPARE(::send(stalled, "part one", 8, kNoSignal), ssize_t(8));
    QTRY_COMPARE(server.ActiveConnections(), 1);
    QTest::qWait(50);

    // Served after the listener within one turn: the listener stops once the stalled one has been
    // told to give way, before that end comes in the next turn.
    QSocketNotifier stop(trigger[0], QSocketNotifier::Read);
    connect(&stop, &QSocketNotifier::activated, &server, [&] {
      stop.setEnabled(false);
      server.StopListening();
    });
    QCOMPARE(::connect(newcomer, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    QCOMPARE(::send(trigger[1], "x", 1, kNoSignal), ssize_t(1));
    QTRY_VERIFY(!stop.isEnabled());

    // Accepted and then let go by the stop, the newcomer sees an orderly close; one still in the
    // kernel's queue when the listener closed would see a reset instead.
    char byte = 0;
    const ssize_t got = ::recv(newcomer, &byte, 1, 0);
    if (got < 0 && errno == ECONNRESET)
      QSKIP("the event loop served the stop before the newcomer");
    QCOMPARE(got, ssize_t(0));

    QCOMPARE(::send(stalled, " and two</end>", 14, kNoSignal), ssize_t(14));
    ::shutdown(stalled, SHUT_WR);
    pollfd answered{stalled, POLLIN, 0};
    QTRY_VERIFY(::poll(&answered, 1, 0) == 1);  // the answer, or the close, has come
    char answer[3] = {};
    QCOMPARE(::recv(stalled, answer, sizeof answer, MSG_WAITALL), ssize_t(2));
    QCOMPARE(QByteArray(answer), QByteArray("ok"));
    QTRY_COMPARE(server.ActiveConnections(), 0);
  }

  // 1,000 senders at once, while the application is busy: the kernel queues every connection
  // (no SYN is dropped, so none waits for a retry), and all are answered in turn.
  void aCrowdOfSendersIsQueuedWhileTheApplicationIsBusy() {
    constexpr int kSenders = 1000;
    QFile somaxconn(QStringLiteral("/proc/sys/net/core/somaxconn"));
    if (!somaxconn.open(QIODevice::ReadOnly) || somaxconn.readAll().trimmed().toInt() < kSenders)
      QSKIP("net.core.somaxconn is unknown or below 1000: the kernel shortens every listen queue");
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    if (files.rlim_cur < kSenders + 500) {
      files.rlim_cur = qMin<rlim_t>(files.rlim_max, kSenders + 500);
      setrlimit(RLIMIT_NOFILE, &files);
      if (files.rlim_cur < kSenders + 500)
        QSKIP("too few file descriptors allowed");
    }
    startListening();

    // No event is handled from here until every connection is established.
    std::vector<int> senders;
    std::vector<pollfd> polled;
    for (int i = 0; i < kSenders; ++i) {
      const int fd = blockingSocket();
      QVERIFY(fd >= 0);
      ::fcntl(fd, F_SETFL, O_NONBLOCK);
      const sockaddr_in address = loopback(myPort);
      QVERIFY(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 || errno == EINPROGRESS);
      senders.push_back(fd);
      polled.push_back(pollfd{fd, POLLOUT, 0});
    }
    const auto closeAll = qScopeGuard([&] {
      for (int fd : senders)
        ::close(fd);
    });
    QElapsedTimer clock;
    clock.start();
    int established = 0;
    while (established < kSenders && clock.elapsed() < 5000) {
      ::poll(polled.data(), polled.size(), 100);
      established = 0;
      for (pollfd& p : polled) {
        if (p.revents & POLLOUT) {
          int error = 0;
          socklen_t length = sizeof error;
          ::getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &error, &length);
          QCOMPARE(error, 0);
          p.events = 0;
        }
        established += p.events == 0 ? 1 : 0;
      }
    }
    QCOMPARE(established, kSenders);

    for (int i = 0; i < kSenders; ++i) {
      const QByteArray doc = "<debug><type>message</type><data>" + QByteArray::number(i) + "</data></debug>";
      QCOMPARE(::send(senders[size_t(i)], doc.constData(), size_t(doc.size()), kNoSignal), ssize_t(doc.size()));
    }
    int mostAtOnce = 0;
    QElapsedTimer patience;
    patience.start();
    while (consoleList()->ListCount() < kSenders && patience.elapsed() < 60000) {
      QTest::qWait(1);
      mostAtOnce = qMax(mostAtOnce, manager()->myServerSocket->ActiveConnections());
    }
    QCOMPARE(consoleList()->ListCount(), kSenders);
    QVERIFY2(mostAtOnce <= 100, qPrintable(QString::number(mostAtOnce)));
    for (int fd : senders) {
      char answer[3] = {};
      QCOMPARE(::recv(fd, answer, sizeof answer, MSG_WAITALL), ssize_t(2));
      QCOMPARE(QByteArray(answer), QByteArray("ok"));
    }
  }

  // A peer that resets the connection after part of a document: the part is processed.
  void resetConnectionIsProcessedAsItStands() {
    startListening();
    const int fd = blockingSocket();
    QVERIFY(fd >= 0);
    const sockaddr_in address = loopback(myPort);
    QCOMPARE(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const QByteArray part = "<debug><type>message</type><data>cut";
    QCOMPARE(::send(fd, part.constData(), size_t(part.size()), kNoSignal), ssize_t(part.size()));
    QTest::qWait(50);
    const linger abortive{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    ::close(fd);
    QTRY_COMPARE(consoleTexts(), (QStringList{"Vetrano: Internal erro [XML]", QString::fromLatin1(part)}));
    QTRY_COMPARE(manager()->myServerSocket->ActiveConnections(), 0);
  }

  // Close sends everything written before it, however long the peer takes to read it.
  void closeSendsAllThatWasWrittenFirst() {
    BulkServer server;
    server.Port = TestSupport::freePort();
    QVERIFY(server.Listen());
    Peer peer(quint16(server.Port));
    QVERIFY(peer.connected());
    peer.send("go");
    QVERIFY(waitClosed(peer, 30000));
    QCOMPARE(peer.answer.size(), BulkAnswer::payload().size());
    QVERIFY(peer.answer == BulkAnswer::payload());
    QCOMPARE(server.ActiveConnections(), 0);
  }

  void oversizedMessageIsDroppedWithOneRow() {
    startListening();
    Peer peer(myPort);
    QVERIFY(peer.connected());
    const QByteArray chunk(1024 * 1024, 'x');
    peer.send("<debug><type>message</type><data>");
    for (int i = 0; i < 65 && !peer.closedByServer; ++i) {
      peer.send(chunk);
      QTest::qWait(1);
    }
    QVERIFY(waitClosed(peer, 20000));
    QCOMPARE(peer.answer, QByteArray("ok"));
    const QStringList rows = consoleTexts();
    QCOMPARE(rows.size(), 1);
    QVERIFY2(rows.first().startsWith(QStringLiteral("Vetrano: message dropped, it is larger than 64 MiB")),
             qPrintable(rows.first()));
  }

  void switchingOffLetsOpenConnectionsFinish() {
    startListening();
    Peer peer(myPort);
    QVERIFY(peer.connected());
    peer.send("<debug><type>message</type><data>under");
    QTest::qWait(50);
    stopListening();
    QCOMPARE(infoLine(), QStringLiteral("Debugger disabled"));
    peer.send(" way</data></debug>");
    QVERIFY(waitClosed(peer));
    QCOMPARE(peer.answer, QByteArray("ok"));
    QCOMPARE(consoleTexts(), QStringList{"  under way"});
  }

  // The manager goes (a new one takes its place) while connections are open: they end without
  // calling it, whatever comes next on them, and without an answer, as nothing took their text.
  // Also when their listener had gone before the manager.
  void connectionsOfAManagerThatWentEndWithoutIt_data() {
    QTest::addColumn<QString>("next");
    QTest::addColumn<bool>("switchedOffFirst");
    for (const char* next : {"more data", "peer closes", "time limit"}) {
      QTest::newRow(next) << QString::fromLatin1(next) << false;
      QTest::newRow(qPrintable(QStringLiteral("%1, listener gone first").arg(QLatin1String(next))))
          << QString::fromLatin1(next) << true;
    }
  }

  void connectionsOfAManagerThatWentEndWithoutIt() {
    QFETCH(QString, next);
    QFETCH(bool, switchedOffFirst);
    const int savedLimit = MVDebugClientSocket::TimeLimitMilliseconds;
    MVDebugClientSocket::TimeLimitMilliseconds = 1500;
    const auto restoreLimit = qScopeGuard([=] { MVDebugClientSocket::TimeLimitMilliseconds = savedLimit; });
    stopListening();  // the pool of waiting sockets was made with the old limit
    startListening();
    Peer peer(myPort);
    QVERIFY(peer.connected());
    peer.send("<debug><type>message</type><data>half");
    QTRY_COMPARE(manager()->myServerSocket->ActiveConnections(), 1);
    QTest::qWait(50);
    if (switchedOffFirst)
      stopListening();

    App()->Init();
    QVERIFY(!manager()->myServerSocket);
    if (next == QLatin1String("more data"))
      peer.send(" and the rest</data></debug>");
    else if (next == QLatin1String("peer closes"))
      peer.halfClose();
    QVERIFY(waitClosed(peer, 10000));
    QCOMPARE(peer.answer, QByteArray());
    QCOMPARE(consoleTexts(), QStringList());
  }

  void manyConnectionsAtOnceAreAllAnswered() {
    startListening();
    const int socketsBefore = openSockets();
    std::vector<std::unique_ptr<Peer>> peers;
    for (int i = 0; i < 150; ++i) {
      peers.push_back(std::make_unique<Peer>(myPort));
      peers.back()->send("<debug><type>message</type><data>" + QByteArray::number(i) + "</data></debug>");
    }
    for (auto& peer : peers) {
      QVERIFY(waitClosed(*peer));
      QCOMPARE(peer->answer, QByteArray("ok"));
    }
    QCOMPARE(consoleList()->ListCount(), 150);
    peers.clear();
    QTRY_COMPARE(openSockets(), socketsBefore);  // no connection outlives its answer
  }

  void activeSwitchTexts() {
    prefs()->SetProperty(kPrefDebugMode, QStringLiteral("a"));
    const quint16 port = TestSupport::freePort();
    prefs()->SetProperty(kPrefActiveListenPort, QString::number(port));

    switchClick();
    QVERIFY(manager()->myServerSocket);
    QCOMPARE(manager()->myPort, int(port));
    QCOMPARE(infoLine(), QStringLiteral("Debugger enabled") + Platform::EndOfLine() +
                             QStringLiteral("Configure ZORorirovi to post to ") +
                             MVDebugServerSocket::LocalAddress() + QStringLiteral(":%1").arg(port));

    // A new port takes effect only at the next start of the listener.
    const quint16 otherPort = TestSupport::freePort();
    prefs()->SetProperty(kPrefActiveListenPort, QString::number(otherPort));
    QCOMPARE(manager()->myServerSocket->BoundPort(), int(port));

    switchClick();
    QVERIFY(!manager()->myServerSocket);
    QCOMPARE(infoLine(), QStringLiteral("Debugger disabled"));
    QCOMPARE(manager()->myPort, int(otherPort));

    switchClick();
    QVERIFY(manager()->myServerSocket);
    QCOMPARE(manager()->myServerSocket->BoundPort(), int(otherPort));
    Peer peer(otherPort);
    QVERIFY(peer.connected());
    peer.send("<debug><type>message</type><data>again</data></debug>");
    QVERIFY(waitClosed(peer));
    QCOMPARE(consoleTexts(), QStringList{"  again"});
  }

  void failedListenSaysWhyAndRetries() {
    QTcpServer squatter;
    QVERIFY(squatter.listen(QHostAddress::Any, 0));
    prefs()->SetProperty(kPrefDebugMode, QStringLiteral("a"));
    prefs()->SetProperty(kPrefActiveListenPort, QString::number(squatter.serverPort()));

    switchClick();
    QVERIFY(!manager()->myServerSocket);
    QVERIFY2(infoLine().contains(QStringLiteral("Could not listen on port %1").arg(squatter.serverPort())),
             qPrintable(infoLine()));
    QVERIFY(!infoLine().contains(QStringLiteral("Debugger enabled")));

    squatter.close();
    switchClick();
    QVERIFY(manager()->myServerSocket);
    QVERIFY(infoLine().startsWith(QStringLiteral("Debugger enabled")));
  }

  void portsNoPeerCouldReachAreRefused_data() {
    QTest::addColumn<QString>("portText");
    QTest::addColumn<int>("port");
    QTest::newRow("no number") << "abc" << 0;
    QTest::newRow("beyond the range") << "70000" << 70000;
    QTest::newRow("negative") << "-5" << -5;
  }

  void portsNoPeerCouldReachAreRefused() {
    QFETCH(QString, portText);
    QFETCH(int, port);
    prefs()->SetProperty(kPrefDebugMode, QStringLiteral("a"));
    prefs()->SetProperty(kPrefActiveListenPort, portText);
    switchClick();
    QCOMPARE(manager()->myPort, port);
    QVERIFY(!manager()->myServerSocket);
    QCOMPARE(infoLine(), QStringLiteral("Debugger disabled") + Platform::EndOfLine() +
                             QStringLiteral("Could not listen on port %1: the port must be a number "
                                            "from 1 to 65535").arg(port));
  }

  void passiveSwitchTexts() {
    prefs()->SetProperty(kPrefDebugMode, QStringLiteral("p"));
    Timer* timer = MainDebugWindow()->Control<Timer>(QStringLiteral("Timer1"));
    QCOMPARE(timer->Mode(), Timer::ModeOff);

    switchClick();
    QCOMPARE(timer->Mode(), Timer::ModeMultiple);
    QCOMPARE(timer->Period(), 1000);
    QVERIFY(!manager()->myServerSocket);
    QCOMPARE(infoLine(), QStringLiteral("Debugger enabled") + Platform::EndOfLine() +
                             QStringLiteral("Polling URL:  'http://localhost/ZORorirovi.inc.php'"));

    switchClick();
    QCOMPARE(timer->Mode(), Timer::ModeOff);
    QCOMPARE(infoLine(), QStringLiteral("Debugger disabled"));
    prefs()->SetProperty(kPrefDebugMode, QStringLiteral("a"));
  }

  // What the polls send, and that they come no more often than the timer's period allows; the
  // bounds leave room for a loaded machine, where ticks come late but never early.
  void passivePollingAsksTheServerRepeatedlyUntilSwitchedOff() {
    LoopbackServer web(LoopbackServer::Answer, "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nignored");
    const QList<QByteArray>& requests = web.requests;
    prefs()->SetProperty(kPrefDebugMode, QStringLiteral("p"));
    prefs()->SetProperty(kPrefDebugPassiveURL, web.url(QStringLiteral("/ZORorirovi.inc.php")));
    Timer* timer = MainDebugWindow()->Control<Timer>(QStringLiteral("Timer1"));
    timer->SetPeriod(kTestPollPeriod);
    const auto restorePeriod = qScopeGuard([timer] { timer->SetPeriod(1000); });

    QElapsedTimer clock;
    clock.start();
    switchClick();
    QTRY_VERIFY_WITH_TIMEOUT(requests.size() >= 3, 30000);
    switchClick();
    const qint64 elapsed = clock.elapsed();
    const qsizetype made = requests.size();
    prefs()->SetProperty(kPrefDebugMode, QStringLiteral("a"));

    QVERIFY2(made <= elapsed / (kTestPollPeriod * 9 / 10) + 2, qPrintable(QStringLiteral("%1 polls in %2 ms").arg(made).arg(elapsed)));
    for (const QByteArray& request : requests) {
      QCOMPARE(request, QByteArray("GET /ZORorirovi.inc.php HTTP/1.0\r\nAccept: */*\r\n"
                                   "Accept-Language: en\r\nHost: 127.0.0.1:") +
                            QByteArray::number(web.port()) + "\r\n\r\n");
    }
    QVERIFY(consoleTexts().isEmpty());
    QTest::qWait(5 * kTestPollPeriod);
    QCOMPARE(requests.size(), made);  // switched off: no further poll
  }

  // A server that never answers holds a poll for its whole time-out. The ticks that come
  // meanwhile start no second poll, and the listener goes on answering messages inside that
  // wait. Asserted on the order of events, not on their times.
  void silentServerHoldsOnePollAndMessagesStillArrive() {
    startListening();
    QTcpServer web;
    QVERIFY(web.listen(QHostAddress::LocalHost, 0));
    int pollsOpen = 0;
    int mostPollsOpen = 0;
    int pollsEnded = 0;
    std::unique_ptr<Peer> peer;
    bool answeredDuringThePoll = false;
    connect(&web, &QTcpServer::newConnection, &web, [&] {
      while (QTcpSocket* poll = web.nextPendingConnection()) {  // accepted, never answered
        mostPollsOpen = qMax(mostPollsOpen, ++pollsOpen);
        connect(poll, &QTcpSocket::disconnected, poll, [&, poll] {
          --pollsOpen;
          ++pollsEnded;
          poll->deleteLater();
        });
        if (peer)
          continue;
        peer = std::make_unique<Peer>(myPort);
        connect(&peer->socket, &QTcpSocket::disconnected, &web, [&] { answeredDuringThePoll = pollsOpen > 0; });
        peer->send("<debug><type>message</type><data>during the poll</data></debug>");
      }
    });
    prefs()->SetProperty(kPrefDebugMode, QStringLiteral("p"));
    prefs()->SetProperty(kPrefDebugPassiveURL,
                         QStringLiteral("http://127.0.0.1:%1/ZORorirovi.inc.php").arg(web.serverPort()));
    switchClick();  // polling joins the running listener

    QTRY_VERIFY_WITH_TIMEOUT(pollsEnded >= 1, 30000);  // the first poll gave up waiting
    switchClick();  // polling off
    prefs()->SetProperty(kPrefDebugMode, QStringLiteral("a"));
    QTRY_COMPARE_WITH_TIMEOUT(pollsOpen, 0, 30000);

    QCOMPARE(mostPollsOpen, 1);
    QVERIFY(peer);
    QVERIFY(peer->closedByServer);
    QCOMPARE(peer->answer, QByteArray("ok"));
    QVERIFY(answeredDuringThePoll);
    QCOMPARE(consoleTexts(), QStringList{"  during the poll"});
  }

  // The manager goes while polling runs, between two polls or while one waits for the server (a
  // new manager takes its place inside the wait): the timer that would call it stops, the console
  // forgets it and shows the switch off, and the poll that waited ends without touching it.
  void pollingEndsWithItsManager_data() {
    QTest::addColumn<bool>("duringAPoll");
    QTest::newRow("between polls") << false;
    QTest::newRow("during a poll") << true;
  }

  void pollingEndsWithItsManager() {
    QFETCH(bool, duringAPoll);
    LoopbackServer web(LoopbackServer::Answer, "HTTP/1.0 200 OK\r\n\r\nignored");
    prefs()->SetProperty(kPrefDebugMode, QStringLiteral("p"));
    prefs()->SetProperty(kPrefDebugPassiveURL, web.url(QStringLiteral("/ZORorirovi.inc.php")));
    const auto restore = qScopeGuard([] {
      if (!manager())
        App()->Init();
      prefs()->SetProperty(kPrefDebugMode, QStringLiteral("a"));
    });
    class MainDebugWindow* console = MainDebugWindow();
    Timer* timer = console->Control<Timer>(QStringLiteral("Timer1"));
    timer->SetPeriod(kTestPollPeriod);
    const auto restorePeriod = qScopeGuard([timer] { timer->SetPeriod(1000); });
    Canvas* switchButton = console->Control<Canvas>(QStringLiteral("toogleListenButton"));
    bool replaced = false;
    if (duringAPoll) {
      web.onRequest = [&] {
        if (!std::exchange(replaced, true))
          App()->Init();
      };
    }
    switchClick();
    QCOMPARE(switchButton->Backdrop(), console->myOnButton);

    if (duringAPoll) {
      QTRY_VERIFY_WITH_TIMEOUT(replaced, 10000);
      QTRY_COMPARE(web.peersClosed, 1);  // the answer is in: the poll has returned
      QCOMPARE(console->myManager, manager());
    } else {
      App()->thePHPDebugManager.reset();
      QCOMPARE(console->myManager, nullptr);
    }
    QCOMPARE(timer->Mode(), Timer::ModeOff);
    QCOMPARE(switchButton->Backdrop(), console->myOffButton);
    const qsizetype polls = web.requests.size();
    QTest::qWait(5 * kTestPollPeriod);
    QCOMPARE(web.requests.size(), polls);
  }

  // Without the console, or without its poll timer, the switch fails loudly with nothing half
  // done; what a peer sends is still answered, and nothing it sends reaches the missing console.
  void withoutConsoleTheSwitchFailsLoudlyAndPeersAreAnswered_data() {
    QTest::addColumn<bool>("consoleGone");
    QTest::newRow("no console") << true;
    QTest::newRow("no poll timer") << false;
  }

  void withoutConsoleTheSwitchFailsLoudlyAndPeersAreAnswered() {
    QFETCH(bool, consoleGone);
    startListening();
    class MainDebugWindow timerless;
    timerless.Control<Timer>(QStringLiteral("Timer1"))->setObjectName(QString());
    const QPointer<class MainDebugWindow> saved = manager()->myDebugWindow;
    manager()->myDebugWindow = consoleGone ? nullptr : &timerless;
    const auto restore = qScopeGuard([&] {
      manager()->myDebugWindow = saved;
      prefs()->SetProperty(kPrefDebugMode, QStringLiteral("a"));
    });

    Peer peer(myPort);
    QVERIFY(peer.connected());
    peer.send("<debug><type>message</type><data>nobody reads this</data></debug>");
    QVERIFY(waitClosed(peer));
    QCOMPARE(peer.answer, QByteArray("ok"));
    manager()->RejectOversized(MVDebugClientSocket::MaximumMessageBytes + 1);

    prefs()->SetProperty(kPrefDebugMode, QStringLiteral("p"));
    QVERIFY_THROWS_EXCEPTION(NilObjectException, manager()->ToggleServer());
    QCOMPARE(MainDebugWindow()->Control<Timer>(QStringLiteral("Timer1"))->Mode(), Timer::ModeOff);
    if (consoleGone) {
      prefs()->SetProperty(kPrefDebugMode, QStringLiteral("a"));
      QVERIFY_THROWS_EXCEPTION(NilObjectException, manager()->ToggleServer());
      QVERIFY(manager()->myServerSocket);  // still the one that ran: not stopped half-way
    }
    QCOMPARE(consoleTexts(), QStringList());
  }

  void bothChannelsWhenTheModeChangesWhileOneRuns() {
    prefs()->SetProperty(kPrefDebugMode, QStringLiteral("a"));
    prefs()->SetProperty(kPrefActiveListenPort, QString::number(TestSupport::freePort()));
    switchClick();
    QVERIFY(manager()->myServerSocket);

    prefs()->SetProperty(kPrefDebugMode, QStringLiteral("p"));
    switchClick();
    Timer* timer = MainDebugWindow()->Control<Timer>(QStringLiteral("Timer1"));
    QCOMPARE(timer->Mode(), Timer::ModeMultiple);
    QVERIFY(manager()->myServerSocket);

    switchClick();
    QCOMPARE(timer->Mode(), Timer::ModeOff);
    prefs()->SetProperty(kPrefDebugMode, QStringLiteral("a"));
  }
};

VETRANO_TEST_MAIN(MessageChannelTest)
#include "tst_messagechannel.moc"
