// Load generator for the debug channel: keeps a number of connections in flight to a port on
// 127.0.0.1, each sending one <debug> message document and reading the answer to its end.
//   ingest_load <port> (--seconds S | --count N) [--connections C]
// Prints one line: "ok=<answers that were exactly ok> failed=<others> seconds=<elapsed>".
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Connection {
  int fd = -1;
  std::string out;
  size_t written = 0;
  std::string in;
};

bool openConnection(Connection& c, int port, long serial) {
  c = Connection();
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <port> (--seconds S | --count N) [--connections C]\n", argv[0]);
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
  }

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  long started = 0;
  long ok = 0;
  long failed = 0;
  const auto mayStart = [&] { return count > 0 ? started < count : elapsed() < seconds; };

  std::vector<Connection> slots(static_cast<size_t>(connections));
  for (Connection& c : slots)
    if (mayStart() && openConnection(c, port, started))
      ++started;

  std::vector<pollfd> polled(slots.size());
  for (;;) {
    size_t open = 0;
    for (size_t i = 0; i < slots.size(); ++i) {
      polled[i].fd = slots[i].fd;
      polled[i].events = short(slots[i].written < slots[i].out.size() ? POLLOUT : POLLIN);
      polled[i].revents = 0;
      if (slots[i].fd >= 0)
        ++open;
    }
    if (open == 0)
      break;
    if (poll(polled.data(), polled.size(), 1000) < 0 && errno != EINTR)
      break;
    for (size_t i = 0; i < slots.size(); ++i) {
      Connection& c = slots[i];
      if (c.fd < 0 || polled[i].revents == 0)
        continue;
      bool done = false;
      if (c.written < c.out.size()) {
        const ssize_t n = send(c.fd, c.out.data() + c.written, c.out.size() - c.written, MSG_NOSIGNAL);
        if (n > 0)
          c.written += size_t(n);
        else if (n < 0 && errno != EAGAIN)
          done = true;
      } else {
        char buffer[256];
        const ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
        if (n > 0)
          c.in.append(buffer, size_t(n));
        else if (n == 0 || errno != EAGAIN)
          done = true;
      }
      if (!done)
        continue;
      close(c.fd);
      c.fd = -1;
      if (c.in == "ok")
        ++ok;
      else
        ++failed;
      if (mayStart() && openConnection(c, port, started))
        ++started;
    }
  }
  std::printf("ok=%ld failed=%ld seconds=%.3f\n", ok, failed, elapsed());
  return 0;
}
