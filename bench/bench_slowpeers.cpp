// Slow and many peers on the debug channel, offscreen:
//   build/bench/bench_slowpeers
// 1. stalled:   100 peers send half a document and then nothing, holding every place of the
//               listener; then one well-formed message: the time to its "ok".
// 2. trickling: 100 peers send half a document and then one byte each every second; then one
//               well-formed message: the time to its "ok".
// 3. crowd:     1,000 senders connect at once (ingest_load --crowd): connect-time percentiles,
//               connects that took a second or more (a dropped SYN is sent again after 1 s), the
//               machine's listen-queue overflows and SYN retransmissions meanwhile, answer times.
// 4. timed out: N peers (in a child process) each send the start of a document and S MB of byte
//               0xE9 without an end tag, and stall until they reach the time limit together (set
//               to 5 s here; 30 s in the application); half a second later, one more sender
//               sends a well-formed message. The longest the event loop was held, the time to that
//               sender's "ok", and the peak resident memory beyond what the process held before
//               next to what it holds once all is processed (the rows). Cases 10 x 60 MB and
//               40 x 15 MB; or only one: bench_slowpeers --timed-out N S
#include "BenchSupport.h"
#include "ChannelBench.h"

#include "core/MVDebugClientSocket.h"
#include "core/MVDebugServerSocket.h"
#include "core/MVPHPDebugManager.h"
#include "core/MainDebugWindow.h"
#include "framework/Listbox.h"
#include "shell/App.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTcpSocket>
#include <QTimer>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPeers = 100;
constexpr int kPatienceMs = 40000;

int activeConnections() { return App()->thePHPDebugManager->myServerSocket->ActiveConnections(); }

// Runs the event loop until done() holds or ms have passed; true when done() held.
template <class F>
bool runUntil(F done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) {
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return done();
}

struct SlowPeer {
  QTcpSocket socket;
  bool answered = false;
  bool closed = false;
  explicit SlowPeer(quint16 port, int index) {
    QObject::connect(&socket, &QTcpSocket::readyRead, [this] { answered = socket.readAll() == "ok" || answered; });
    QObject::connect(&socket, &QTcpSocket::disconnected, [this] { closed = true; });
    socket.connectToHost(QHostAddress::LocalHost, port);
    socket.write("<debug><type>message</type><data>slow peer " + QByteArray::number(index));
  }
};

// The time from connecting to the "ok" of one well-formed message, or -1 past the patience.
qint64 wellFormedMessage(quint16 port) {
  QTcpSocket socket;
  QByteArray answer;
  bool closed = false;
  QObject::connect(&socket, &QTcpSocket::readyRead, [&] { answer += socket.readAll(); });
  QObject::connect(&socket, &QTcpSocket::disconnected, [&] { closed = true; });
  QElapsedTimer clock;
  clock.start();
  socket.connectToHost(QHostAddress::LocalHost, port);
  socket.write("<debug><type>message</type><data>well-formed</data></debug>");
  if (!runUntil([&] { return closed; }, kPatienceMs) || answer != "ok")
    return -1;
  return clock.elapsed();
}

void slowPeersCase(const char* name, quint16 port, bool trickle) {
  std::vector<std::unique_ptr<SlowPeer>> peers;
  for (int i = 0; i < kPeers; ++i)
    peers.push_back(std::make_unique<SlowPeer>(port, i));
  QTimer trickler;
  QObject::connect(&trickler, &QTimer::timeout, [&] {
    for (auto& peer : peers)
      if (!peer->closed)
        peer->socket.write("x");
  });
  if (trickle)
    trickler.start(1000);
  runUntil([] { return activeConnections() >= kPeers; }, 5000);
  const int held = activeConnections();

  const qint64 ms = wellFormedMessage(port);
  int open = 0;
  int answered = 0;
  for (auto& peer : peers) {
    open += peer->closed ? 0 : 1;
    answered += peer->answered ? 1 : 0;
  }
  if (ms < 0)
    std::printf("%-10s %d places held: no ok within %d s; then %d slow peers still open, %d answered\n", name,
                held, kPatienceMs / 1000, open, answered);
  else
    std::printf("%-10s %d places held: well-formed message answered in %lld ms; then %d slow peers still open, "
                "%d answered (goal <= 1000 ms)\n",
                name, held, static_cast<long long>(ms), open, answered);
  trickler.stop();
  for (auto& peer : peers)
    peer->socket.abort();
  runUntil([] { return activeConnections() == 0; }, kPatienceMs);
}

void crowdCase(quint16 port, int senders) {
  const QByteArray report = BenchSupport::runProgram(
      QStringLiteral(INGEST_LOAD_PATH), {QString::number(port), QStringLiteral("--crowd"), QString::number(senders)});
  std::printf("crowd:     %d senders at once: %s\n", senders, report.trimmed().constData());
}

// The child process of the timed-out case: POSIX calls only.
namespace peers {

int connectTo(quint16 port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    _exit(2);
  return fd;
}

bool sendAll(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t sent = ::send(fd, bytes, size, MSG_NOSIGNAL);
    if (sent <= 0)
      return false;
    bytes += sent;
    size -= size_t(sent);
  }
  return true;
}

bool answeredOk(int fd) {
  char answer[3] = {};
  return ::recv(fd, answer, sizeof answer, MSG_WAITALL) == 2 && answer[0] == 'o' && answer[1] == 'k';
}

// Sends every stalled peer's bytes, then the well-formed message once the limit has passed; writes
// the milliseconds to its "ok" (or -1) and how many stalled peers were answered to the pipe.
[[noreturn]] void run(quint16 port, int count, size_t bytes, int limitMs, int pipe) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<int> stalled;
  for (int i = 0; i < count; ++i)
    stalled.push_back(connectTo(port));
  const std::string head = "<debug><type>message</type><data>";
  const std::string body(bytes, '\xe9');
  for (int fd : stalled)
    if (!sendAll(fd, head.data(), head.size()) || !sendAll(fd, body.data(), body.size()))
      _exit(3);
  std::this_thread::sleep_until(start + std::chrono::milliseconds(limitMs + 500));
  const auto sent = std::chrono::steady_clock::now();
  const int fresh = connectTo(port);
  const std::string document = "<debug><type>message</type><data>fresh</data></debug>";
  sendAll(fresh, document.data(), document.size());
  long long ms = -1;
  if (answeredOk(fresh))
    ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent).count();
  int answered = 0;
  for (int fd : stalled)
    answered += answeredOk(fd) ? 1 : 0;
  const std::string report = std::to_string(ms) + " " + std::to_string(answered);
  (void)!::write(pipe, report.data(), report.size());
  _exit(0);
}

}  // namespace peers

void timedOutCase(int count, int megabytes) {
  constexpr int kLimitMs = 5000;
  MVDebugClientSocket::TimeLimitMilliseconds = kLimitMs;
  const quint16 port = ChannelBench::startListening();  // the pool of sockets takes the limit
  if (port == 0)
    return;
  Listbox* rows = MainDebugWindow()->Control<Listbox>(QStringLiteral("MainListBox"));
  rows->DeleteAllRows();
  BenchSupport::waitForRetiredRows(rows);
  const long residentBefore = BenchSupport::residentKilobytes();
  BenchSupport::resetPeakResident();

  int pipe[2];
  if (::pipe(pipe) != 0)
    return;
  const pid_t child = ::fork();
  if (child == 0)
    peers::run(port, count, size_t(megabytes) << 20, kLimitMs, pipe[1]);
  ::close(pipe[1]);

  BenchSupport::TimerGaps gaps(2);
  runUntil([&] { return activeConnections() >= count; }, 10000);
  QElapsedTimer clock;
  clock.start();
  runUntil([&] { return rows->ListCount() >= 2 * count + 1; }, 600000);
  const double stallMs = gaps.longestMs();
  const long peak = BenchSupport::peakResidentKilobytes();
  const qint64 allMs = clock.elapsed();
  char report[64] = {};
  runUntil([&] { return ::waitpid(child, nullptr, WNOHANG) == child; }, 60000);
  (void)!::read(pipe[0], report, sizeof report - 1);
  ::close(pipe[0]);
  const long residentAfter = BenchSupport::residentKilobytes();
  std::printf("timed out: %d x %d MB of 0xE9 at the limit together: longest event-loop stall %.0f ms, all processed "
              "%lld ms after they connected; well-formed message's ok (ms) and stalled peers answered: %s; peak resident "
              "%ld MB beyond the %ld MB before, %ld MB held after (the rows)\n",
              count, megabytes, stallMs, static_cast<long long>(allMs), report, (peak - residentBefore) >> 10,
              residentBefore >> 10, (residentAfter - residentBefore) >> 10);
  rows->DeleteAllRows();
  BenchSupport::waitForRetiredRows(rows);
  MainDebugWindow()->toogleListenButton_MouseDown();
}

}  // namespace

int main(int argc, char** argv) {
  BenchSupport::prepareOffscreen();
  class App app(argc, argv);
  App()->Init();
  if (argc == 4 && QByteArray(argv[1]) == "--timed-out") {
    timedOutCase(QByteArray(argv[2]).toInt(), QByteArray(argv[3]).toInt());
    return 0;
  }
  const quint16 port = ChannelBench::startListening();
  if (port == 0)
    return 1;
  QFile somaxconn(QStringLiteral("/proc/sys/net/core/somaxconn"));
  if (somaxconn.open(QIODevice::ReadOnly))
    std::printf("net.core.somaxconn = %s (caps any listen backlog)\n", somaxconn.readAll().trimmed().constData());

  slowPeersCase("stalled:", port, false);
  slowPeersCase("trickling:", port, true);
  crowdCase(port, 1000);
  MainDebugWindow()->toogleListenButton_MouseDown();

  timedOutCase(10, 60);
  timedOutCase(40, 15);
  return 0;
}
