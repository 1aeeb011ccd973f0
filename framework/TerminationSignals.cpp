#include "framework/TerminationSignals.h"

#include "framework/Platform.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Written by the handler, read by the event loop. Only the handler's side must never block.
int theSignalPipe[2] = {-1, -1};

QPointer<TerminationSignals> theInstance;

extern "C" void noteSignal(int signalNumber) {
  // Nothing here but what is safe in a signal handler.
  const int savedErrno = errno;
  const unsigned char byte = static_cast<unsigned char>(signalNumber);
  [[maybe_unused]] const ssize_t written = ::write(theSignalPipe[1], &byte, 1);
  errno = savedErrno;
}

bool setDescriptorFlags(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0 && ::fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {}

TerminationSignals* TerminationSignals::Instance() {
  if (!theInstance && QCoreApplication::instance())
    theInstance = new TerminationSignals(QCoreApplication::instance());
  return theInstance.data();
}

void TerminationSignals::Install() {
  TerminationSignals* instance = Instance();
  if (!instance || instance->myNotifier)
    return;
  if (theSignalPipe[0] < 0) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
      return;
    if (!setDescriptorFlags(fds[0]) || !setDescriptorFlags(fds[1])) {
      ::close(fds[0]);
      ::close(fds[1]);
      return;
    }
    theSignalPipe[0] = fds[0];
    theSignalPipe[1] = fds[1];
  }
  instance->listen(theSignalPipe[0]);

  for (const int signalNumber : kSignals) {
    struct sigaction previous {};
    if (::sigaction(signalNumber, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
      continue;
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signalNumber, &action, nullptr);
  }
}

void TerminationSignals::listen(int fd) {
  myNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
  connect(myNotifier, &QSocketNotifier::activated, this, [this, fd] {
    unsigned char byte = 0;
    if (::read(fd, &byte, 1) == 1)
      endBy(byte);
  });
}

void TerminationSignals::endBy(int signalNumber) {
  // A second signal while held-back writes are made ends the process at once.
  for (const int other : kSignals)
    std::signal(other, SIG_DFL);
  myNotifier->setEnabled(false);
  Platform::hooks().msgBox = [](const QString& text) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
  };
  try {
    Q_EMIT Terminating();
  } catch (...) {
    // Ending all the same: nothing is left to report it to.
  }
  std::fflush(nullptr);
  std::raise(signalNumber);
  std::_Exit(128 + signalNumber);
}
