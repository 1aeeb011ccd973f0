#include "framework/TerminationSignals.h"

#include "framework/Platform.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <iterator>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Written by the handler, read by the event loop. Only the handler's side must never block.
int theSignalPipe[2] = {-1, -1};

QPointer<TerminationSignals> theInstance;

// Shared with the handlers, which may run on any thread.
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<unsigned>::is_always_lock_free);
// The first termination signal; 0 before one came.
std::atomic<int> theNotedSignal{0};
std::atomic<unsigned> theGraceSeconds{TerminationSignals::kGraceSeconds};

// The handling the signals had before Install, while ours are in place.
bool theInstalled = false;
struct sigaction thePrevious[std::size(kSignals)];
bool theReplaced[std::size(kSignals)] = {};
struct sigaction thePreviousAlarm;

// Nothing in these three but what is safe in a signal handler.

void setDefault(int signalNumber) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signalNumber, &action, nullptr);
}

[[noreturn]] void endByDefault(int signalNumber) {
  setDefault(signalNumber);
  // Also from a handler that has the signal blocked.
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signalNumber);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signalNumber);
  ::_exit(128 + signalNumber);
}

extern "C" void noteSignal(int signalNumber) {
  const int savedErrno = errno;
  int none = 0;
  // A second one: the first was not taken, or the end it began is held up.
  if (!theNotedSignal.compare_exchange_strong(none, signalNumber))
    endByDefault(signalNumber);
  ::alarm(theGraceSeconds.load());
  const unsigned char byte = static_cast<unsigned char>(signalNumber);
  [[maybe_unused]] const ssize_t written = ::write(theSignalPipe[1], &byte, 1);
  errno = savedErrno;
}

extern "C" void endAfterGrace(int) {
  if (const int noted = theNotedSignal.load())
    endByDefault(noted);
}

void setHandler(int signalNumber, void (*handler)(int), struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  // One handler at a time on a thread.
  sigemptyset(&action.sa_mask);
  for (const int each : kSignals)
    sigaddset(&action.sa_mask, each);
  sigaddset(&action.sa_mask, SIGALRM);
  action.sa_flags = SA_RESTART;
  ::sigaction(signalNumber, &action, previous);
}

bool setDescriptorFlags(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0 && ::fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {}

TerminationSignals::~TerminationSignals() { Uninstall(); }

TerminationSignals* TerminationSignals::Instance() {
  if (!theInstance && QCoreApplication::instance())
    theInstance = new TerminationSignals(QCoreApplication::instance());
  return theInstance.data();
}

void TerminationSignals::SetGraceSeconds(unsigned seconds) { theGraceSeconds = std::max(seconds, 1u); }

unsigned TerminationSignals::GraceSeconds() { return theGraceSeconds; }

void TerminationSignals::Install() {
  TerminationSignals* instance = Instance();
  if (!instance || theInstalled)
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
  if (!instance->myNotifier)
    instance->listen(theSignalPipe[0]);

  theInstalled = true;
  setHandler(SIGALRM, endAfterGrace, &thePreviousAlarm);
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    struct sigaction previous {};
    theReplaced[i] = ::sigaction(kSignals[i], nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN;
    if (theReplaced[i])
      setHandler(kSignals[i], noteSignal, &thePrevious[i]);
  }
}

void TerminationSignals::Uninstall() {
  if (!theInstalled)
    return;
  theInstalled = false;
  for (size_t i = 0; i < std::size(kSignals); ++i)
    if (theReplaced[i])
      ::sigaction(kSignals[i], &thePrevious[i], nullptr);
  ::sigaction(SIGALRM, &thePreviousAlarm, nullptr);
  if (const int noted = theNotedSignal.load())
    endByDefault(noted);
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
  // A second signal while held-back writes are made ends the process at once, and so does the
  // grace running out.
  for (const int other : kSignals)
    setDefault(other);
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
