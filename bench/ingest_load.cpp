// Load generator for the debug channel: connections to a port on 127.0.0.1, each sending one
// <debug> message document and reading the answer to its end.
//   ingest_load <port> (--seconds S | --count N) [--connections C]
//     keeps C connections in flight (default 8). Prints one line:
//     "ok=<answers that were exactly ok> failed=<others> seconds=<elapsed>
//      p50_us=.. p99_us=.. max_us=.." (the time from connect() to the end of the answer).
//   ingest_load <port> --crowd N
//     opens N connections at once. Prints "ok= failed= seconds=", the connect times
//     "connect_p50_us= connect_p90_us= connect_p99_us= connect_max_us=", how many connects
//     took a second or more ("slow_connects=", a dropped SYN is sent again after one second),
//     the answer times "answer_p50_us= answer_p99_us= answer_max_us=" and the machine's
//     TcpExt counters that grew meanwhile ("listen_overflows= syn_retransmits=").
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double microsecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::micro>(to - from).count();
}

struct Connection {
  int fd = -1;
  std::string out;
  size_t written = 0;
  std::string in;
  Clock::time_point started;
  bool connected = false;
};

bool openConnection(Connection& c, int port, long serial) {
  c = Connection();
  c.started = Clock::now();
  c.fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  if (c.fd < 0)
    return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(uint16_t(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(c.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0 && errno != EINPROGRESS) {
    close(c.fd);
    c.fd = -1;
    return false;
  }
  c.out = "<debug><type>message</type><data>load message " + std::to_string(serial) + "</data></debug>";
  return true;
}

// One step of a connection that poll() reported: connect completion, sending, or reading the
// answer. True when the connection is finished (the answer ended, or it failed).
bool step(Connection& c, short revents) {
  if (!c.connected && (revents & (POLLOUT | POLLERR | POLLHUP)))
    c.connected = true;
  if (c.written < c.out.size()) {
    const ssize_t n = send(c.fd, c.out.data() + c.written, c.out.size() - c.written, MSG_NOSIGNAL);
    if (n > 0)
      c.written += size_t(n);
    else if (n < 0 && errno != EAGAIN)
      return true;
    return false;
  }
  char buffer[256];
  const ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
  if (n > 0) {
    c.in.append(buffer, size_t(n));
    return false;
  }
  return n == 0 || errno != EAGAIN;
}

short wanted(const Connection& c) { return short(c.written < c.out.size() ? POLLOUT : POLLIN); }

// Waits until some open connection can go on; false once none is open (or poll fails).
bool waitForAny(const std::vector<Connection>& connections, std::vector<pollfd>& polled) {
  size_t open = 0;
  for (size_t i = 0; i < connections.size(); ++i) {
    polled[i] = pollfd{connections[i].fd, wanted(connections[i]), 0};
    open += connections[i].fd >= 0 ? 1 : 0;
  }
  return open > 0 && (poll(polled.data(), polled.size(), 1000) >= 0 || errno == EINTR);
}

double percentile(std::vector<double> values, double q) {
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  const size_t index = std::min(values.size() - 1, size_t(q * double(values.size())));
  return values[index];
}

// A counter of the TcpExt lines of /proc/net/netstat, or -1.
long tcpExtCounter(const std::string& name) {
  std::ifstream netstat("/proc/net/netstat");
  std::string names;
  std::string values;
  while (std::getline(netstat, names) && std::getline(netstat, values)) {
    if (names.rfind("TcpExt:", 0) != 0)
      continue;
    std::istringstream n(names);
    std::istringstream v(values);
    std::string key;
    std::string value;
    while (n >> key && v >> value)
      if (key == name)
        return std::atol(value.c_str());
  }
  return -1;
}

void printTimes(const char* prefix, const std::vector<double>& times) {
  std::printf(" %sp50_us=%.0f %sp99_us=%.0f %smax_us=%.0f", prefix, percentile(times, 0.50), prefix,
              percentile(times, 0.99), prefix, percentile(times, 1.0));
}

int crowd(int port, int count) {
  const long overflowsBefore = tcpExtCounter("ListenOverflows");
  const long synRetransmitsBefore = tcpExtCounter("TCPSynRetrans");
  const auto start = Clock::now();
  std::vector<Connection> connections(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    openConnection(connections[size_t(i)], port, i);

  std::vector<double> connectTimes;
  std::vector<double> answerTimes;
  long ok = 0;
  long failed = 0;
  std::vector<pollfd> polled(connections.size());
  while (waitForAny(connections, polled)) {
    const auto now = Clock::now();
    for (size_t i = 0; i < connections.size(); ++i) {
      Connection& c = connections[i];
      if (c.fd < 0 || polled[i].revents == 0)
        continue;
      if (!c.connected && (polled[i].revents & (POLLOUT | POLLERR | POLLHUP)))
        connectTimes.push_back(microsecondsBetween(c.started, now));
      if (!step(c, polled[i].revents))
        continue;
      close(c.fd);
      c.fd = -1;
      answerTimes.push_back(microsecondsBetween(c.started, now));
      (c.in == "ok" ? ok : failed) += 1;
    }
  }
  const double seconds = microsecondsBetween(start, Clock::now()) / 1e6;
  const long slow = long(std::count_if(connectTimes.begin(), connectTimes.end(), [](double us) { return us >= 1e6; }));
  std::printf("ok=%ld failed=%ld seconds=%.3f", ok, failed, seconds);
  printTimes("connect_", connectTimes);
  std::printf(" connect_p90_us=%.0f slow_connects=%ld", percentile(connectTimes, 0.90), slow);
  printTimes("answer_", answerTimes);
  std::printf(" listen_overflows=%ld syn_retransmits=%ld\n", tcpExtCounter("ListenOverflows") - overflowsBefore,
              tcpExtCounter("TCPSynRetrans") - synRetransmitsBefore);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <port> (--seconds S | --count N) [--connections C] | --crowd N\n", argv[0]);
    return 2;
  }
  const int port = std::atoi(argv[1]);
  double seconds = 0;
  long count = 0;
  int connections = 8;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--seconds")
      seconds = std::atof(argv[i + 1]);
    else if (option == "--count")
      count = std::atol(argv[i + 1]);
    else if (option == "--connections")
      connections = std::atoi(argv[i + 1]);
    else if (option == "--crowd")
      return crowd(port, std::atoi(argv[i + 1]));
  }

  const auto start = Clock::now();
  const auto elapsed = [&] { return microsecondsBetween(start, Clock::now()) / 1e6; };
  long started = 0;
  long ok = 0;
  long failed = 0;
  std::vector<double> latencies;
  const auto mayStart = [&] { return count > 0 ? started < count : elapsed() < seconds; };

  std::vector<Connection> slots(static_cast<size_t>(connections));
  for (Connection& c : slots)
    if (mayStart() && openConnection(c, port, started))
      ++started;

  std::vector<pollfd> polled(slots.size());
  while (waitForAny(slots, polled)) {
    for (size_t i = 0; i < slots.size(); ++i) {
      Connection& c = slots[i];
      if (c.fd < 0 || polled[i].revents == 0 || !step(c, polled[i].revents))
        continue;
      close(c.fd);
      c.fd = -1;
      latencies.push_back(microsecondsBetween(c.started, Clock::now()));
      (c.in == "ok" ? ok : failed) += 1;
      if (mayStart() && openConnection(c, port, started))
        ++started;
    }
  }
  std::printf("ok=%ld failed=%ld seconds=%.3f", ok, failed, elapsed());
  printTimes("", latencies);
  std::printf("\n");
  return 0;
}
