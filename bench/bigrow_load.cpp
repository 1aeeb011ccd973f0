// Client for bench_bigrow: sends debug "message" documents to a port on 127.0.0.1, one
// connection each, one after another, and times each from connecting to the end of its answer.
//   bigrow_load <port> small <count> [pause-ms]
//   bigrow_load <port> big <bytes> (line|lines)
// "line" sends one line of <bytes> characters, "lines" the same bytes in lines of 60 characters.
// Prints "ok=<answers that were exactly ok> failed=<others> ms=<latency>,<latency>,..."
// A message that gets no answer within 300 s counts as failed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Sends the document and reads the answer to its end; the answer, or "" on failure.
std::string exchange(int port, const std::string& document) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0)
    return {};
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(uint16_t(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    size_t written = 0;
    while (written < document.size()) {
      const ssize_t n = send(fd, document.data() + written, document.size() - written, MSG_NOSIGNAL);
      if (n <= 0)
        break;
      written += size_t(n);
    }
    const auto deadline = Clock::now() + std::chrono::seconds(300);
    for (;;) {
      pollfd polled{fd, POLLIN, 0};
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0 || poll(&polled, 1, int(left)) <= 0)
        break;
      char buffer[64];
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0)
        break;
      answer.append(buffer, size_t(n));
    }
  }
  close(fd);
  return answer;
}

std::string messageDocument(const std::string& data) {
  return "<debug><type>message</type><data>" + data + "</data></debug>";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <port> small <count> [pause-ms] | big <bytes> (line|lines)\n", argv[0]);
    return 2;
  }
  const int port = std::atoi(argv[1]);
  const std::string mode = argv[2];
  std::vector<std::string> documents;
  int pauseMs = 0;
  if (mode == "small") {
    const long count = std::atol(argv[3]);
    pauseMs = argc > 4 ? std::atoi(argv[4]) : 50;
    for (long i = 0; i < count; ++i)
      documents.push_back(messageDocument("small message " + std::to_string(i)));
  } else if (mode == "big") {
    const size_t bytes = size_t(std::atoll(argv[3]));
    const bool lines = argc > 4 && std::string(argv[4]) == "lines";
    std::string data(bytes, 'x');
    if (lines)
      for (size_t i = 59; i < bytes; i += 60)
        data[i] = '\n';
    documents.push_back(messageDocument(data));
  } else {
    std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
    return 2;
  }

  long ok = 0;
  long failed = 0;
  std::string times;
  for (const std::string& document : documents) {
    const auto start = Clock::now();
    const std::string answer = exchange(port, document);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (answer == "ok")
      ++ok;
    else
      ++failed;
    if (!times.empty())
      times += ',';
    times += std::to_string(ms);
    if (pauseMs > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
  }
  std::printf("ok=%ld failed=%ld ms=%s\n", ok, failed, times.c_str());
  return 0;
}
