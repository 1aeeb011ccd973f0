// How the application ends: the crash path after an exception that nothing handled, the close
// path at every quit, and a quit that waits for a form's post. Each scenario runs in a child
// process of its own (see TestSupport::runScenario), started up as the executable is.
#include "LoopbackServer.h"
#include "TestSupport.h"

#include "framework/MenuItem.h"
#include "framework/RuntimeException.h"
#include "framework/TerminationSignals.h"
#include "framework/Timer.h"
#include "shell/MenuBar1.h"
#include "shell/TraceWindow.h"
#include "core/MVPHPDebugManager.h"
#include "prefs/MVPreferences.h"
#include "support/CheckVersionWindow.h"
#include "support/MacPADVersionCheckSocket.h"
#include "support/MakerSite.h"
#include "support/SendFeedback.h"

#include <QApplication>
#include <QPushButton>

#include <csignal>
#include <signal.h>

using TestSupport::say;

namespace {

const QString kCrashBox = QStringLiteral(
    "message box: Due to a severe system error, the application needs to quit.\\n\\n"
    "Please send a bug report form.");
const QString kThanksBox = QStringLiteral(
    "message box: Thanks for your feedback!\\n\\nYour message will shortly be processed. We listen and we act!");
const QString kNotSentBox =
    QStringLiteral("message box: Message not sent.\\n\\nYou might wish to enable your internet connection.");
constexpr int kCrashExitCode = -1 & 0xff;

void choose(const char* itemName) { MenuBar1()->FindItem(QLatin1String(itemName))->Action()->trigger(); }

// Throws the exception that the scenario names.
[[noreturn]] void raise(const QString& kind) {
  if (kind == QLatin1String("nil object abc"))
    throw NilObjectException(QStringLiteral("abc"), 7);
  if (kind == QLatin1String("empty message"))
    throw RuntimeException(QString(), 12);
  if (kind == QLatin1String("out of memory"))
    throw std::bad_alloc();
  throw 42;  // no exception object at all
}

// A window that refuses to close while it is busy, as a window does whose operation the
// application does not know of.
class BusyWindow : public Window {
 public:
  bool busy = true;

 protected:
  bool CancelClose(bool appQuitting) override {
    if (busy)
      say(appQuitting ? QStringLiteral("refused while quitting") : QStringLiteral("refused"));
    return busy;
  }
};

// A QObject whose own timer event throws: the exception reaches the application's notify.
class ThrowingObject : public QObject {
 public:
  explicit ThrowingObject(QString kind) : QObject(App()), myKind(std::move(kind)) { startTimer(10); }

 protected:
  void timerEvent(QTimerEvent* event) override {
    killTimer(event->timerId());
    raise(myKind);
  }

 private:
  QString myKind;
};

void crashScenario(const QString& source, const QString& kind) {
  if (source == QLatin1String("timer, bug report open")) {
    choose("HelpSendBugReport");
    crashScenario(QStringLiteral("timer"), kind);
  } else if (source == QLatin1String("timer")) {
    auto* timer = new Timer(App());
    timer->SetPeriod(10);
    QObject::connect(timer, &Timer::Action, [kind] { raise(kind); });
    timer->SetMode(Timer::ModeSingle);
  } else if (source == QLatin1String("timer event")) {
    new ThrowingObject(kind);
  } else if (source == QLatin1String("menu command")) {
    App()->AddMenuHandler(QStringLiteral("HelpManual"), [kind]() -> bool { raise(kind); });
    QTimer::singleShot(10, [] { choose("HelpManual"); });
  }
}

// A server that sends its reply a byte every 50 ms after the given start, for longer than a
// scenario may take.
LoopbackServer& endlessTrickle(const QByteArray& start) {
  static LoopbackServer server(LoopbackServer::Trickle);
  server.tricklePieces = QList<QByteArray>{start} + QList<QByteArray>(4000, "x");
  server.trickleInterval = 50;
  return server;
}

void postScenario(LoopbackServer& server) {
  MakerSite::SetBase(server.base());
  class SendFeedback* form = SendFeedback();
  form->Show();
  server.onRequest = [form] {
    say(QStringLiteral("request"));
    choose("FileQuit");
    say(QStringLiteral("quit chosen"));
    say(form->Close() ? QStringLiteral("form closed") : QStringLiteral("form stays open"));
  };
  form->Control<QPushButton>(QStringLiteral("PushButton1"))->click();
  say(form->isVisible() ? QStringLiteral("post ended, form shown") : QStringLiteral("post ended, form gone"));
}

// A check of a version list that never ends, and a quit asked for while it runs.
void checkScenario() {
  LoopbackServer& server = endlessTrickle("HTTP/1.0 200 OK\r\n\r\n<?xml version=\"1.0\"?>");
  MakerSite::SetBase(server.base());
  class CheckVersionWindow* window = CheckVersionWindow();
  window->Show();
  auto* socket = window->Control<MacPADVersionCheckSocket>(QStringLiteral("versionSocket"));
  socket->quitGraceMs = 300;
  QObject::connect(socket, &MacPADVersionCheckSocket::Finished,
                   [socket] { say(QStringLiteral("check ended: ") + socket->ErrorMessage()); });
  server.onRequest = [] {
    say(QStringLiteral("request"));
    choose("FileQuit");
    say(QStringLiteral("quit chosen"));
  };
  window->Control<QPushButton>(QStringLiteral("CheckButton"))->click();
}

// Passive mode against a server that never finishes its reply. The user quits while a poll
// waits, or before the first one; the close path's form stays open for two ticks of the poll
// timer, and then the user closes it.
void pollScenario(bool quitFirst) {
  LoopbackServer& server = endlessTrickle("HTTP/1.0 200 OK\r\n");
  App()->PreferenceStore().SetProperty(kPrefDebugMode, QStringLiteral("p"));
  App()->PreferenceStore().SetProperty(kPrefDebugPassiveURL, server.url(QStringLiteral("/ZORorirovi.inc.php")));
  Window::ModalHook() = nullptr;
  auto quit = [&server] {
    QTimer::singleShot(2500, [&server] {
      auto* form = qobject_cast<class SendFeedback*>(QApplication::activeModalWidget());
      say(form ? QStringLiteral("feedback form modal") : QStringLiteral("no modal form"));
      say(QStringLiteral("polls: %1").arg(server.connections));
      if (form)
        form->Control<QPushButton>(QStringLiteral("CloseButton1"))->click();
    });
    choose("FileQuit");
  };
  server.onRequest = [quit] {
    say(QStringLiteral("poll request"));
    quit();
  };
  App()->thePHPDebugManager->ToggleServer();
  if (quitFirst)
    quit();
}

// The user sends feedback from the form that the close path shows, then closes it: a real
// modal loop, so the form is shown and waited for as the user sees it.
void sendAtClose() {
  static LoopbackServer server(LoopbackServer::Answer,
                               "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nok");
  MakerSite::SetBase(server.base());
  Window::ModalHook() = nullptr;
  QTimer::singleShot(100, [] {
    auto* form = qobject_cast<class SendFeedback*>(QApplication::activeModalWidget());
    say(form ? QStringLiteral("feedback form modal") : QStringLiteral("no modal form"));
    if (!form)
      return;
    form->Control<QPushButton>(QStringLiteral("PushButton1"))->click();
    QTimer::singleShot(300, [form = QPointer<class SendFeedback>(form)] {
      say(form && form->isVisible() ? QStringLiteral("form still open") : QStringLiteral("form gone"));
      if (form)
        form->Control<QPushButton>(QStringLiteral("CloseButton1"))->click();
    });
  });
  choose("FileQuit");
}

// Holds the main thread where no event loop runs, once it has said cue; it wakes for each
// signal handled and says so. The signals wait, blocked, until it waits for them.
[[noreturn]] void stall(const QString& cue) {
  sigset_t terminating;
  sigemptyset(&terminating);
  for (const int each : {SIGTERM, SIGINT, SIGHUP})
    sigaddset(&terminating, each);
  sigset_t waiting;
  pthread_sigmask(SIG_BLOCK, &terminating, &waiting);
  sigdelset(&waiting, SIGTERM);
  sigdelset(&waiting, SIGINT);
  sigdelset(&waiting, SIGHUP);
  say(cue);
  for (;;) {
    ::sigsuspend(&waiting);
    say(QStringLiteral("still stuck"));
  }
}

// Ends a process that is told to end by a signal, given seconds of grace, where it is held: in
// code that never returns to the event loop, in a slot of the ending itself, or after the
// application object is gone.
void signalScenario(const QString& where) {
  struct StallAtExit {
    ~StallAtExit() { stall(QStringLiteral("ready")); }
  };
  if (where == QLatin1String("stuck")) {
    TerminationSignals::SetGraceSeconds(1);
    stall(QStringLiteral("ready"));
  } else if (where == QLatin1String("stuck, long grace")) {
    TerminationSignals::SetGraceSeconds(3600);
    stall(QStringLiteral("ready"));
  } else if (where == QLatin1String("a slot that never returns")) {
    TerminationSignals::SetGraceSeconds(1);
    QObject::connect(TerminationSignals::Instance(), &TerminationSignals::Terminating,
                     [] { stall(QStringLiteral("terminating")); });
    say(QStringLiteral("ready"));
  } else if (where == QLatin1String("after the application object")) {
    TerminationSignals::SetGraceSeconds(3600);
    static StallAtExit atExit;
    choose("FileQuit");
  }
}

void scenarios(const QString& name) {
  const QStringList parts = name.split(QLatin1Char('/'));
  if (parts.first() == QLatin1String("crash")) {
    crashScenario(parts.at(1), parts.at(2));
  } else if (parts.first() == QLatin1String("signal")) {
    signalScenario(parts.at(1));
  } else if (name == QLatin1String("quit/menu")) {
    choose("FileQuit");
  } else if (name == QLatin1String("quit/feedback form open")) {
    choose("HelpSendFeedback");
    choose("FileQuit");
  } else if (name == QLatin1String("quit/trace window")) {
    TraceWindow()->ShowError(QStringLiteral("r"), QStringLiteral("e"));
    TraceWindow()->Control<QPushButton>(QStringLiteral("PushButton1"))->click();
  } else if (name == QLatin1String("quit/platform")) {
    QCoreApplication::quit();
  } else if (name == QLatin1String("quit/while posting")) {
    static LoopbackServer server(LoopbackServer::Answer, "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nok");
    server.answerDelay = 300;
    postScenario(server);
  } else if (name == QLatin1String("quit/while a post trickles")) {
    // Only the quit can end this post.
    ReportForm::Limits().limits.wholeMs = 0;
    ReportForm::Limits().quitGraceMs = 300;
    postScenario(endlessTrickle("HTTP/1.0 200 OK\r\n"));
  } else if (name == QLatin1String("quit/while checking")) {
    checkScenario();
  } else if (name.startsWith(QLatin1String("quit/while polling"))) {
    pollScenario(name.endsWith(QLatin1String("before the first poll")));
  } else if (name == QLatin1String("quit/send at close")) {
    sendAtClose();
  } else if (name == QLatin1String("quit/refused")) {
    auto* window = new BusyWindow;
    window->Show();
    choose("FileQuit");
    say(QStringLiteral("still running"));
    QTimer::singleShot(100, [window] {
      window->busy = false;
      say(QStringLiteral("quit again"));
      choose("FileQuit");
    });
  }
}

}  // namespace

class QuitTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void crashPath_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("errorCode");
    QTest::addColumn<QString>("errorMessage");
    QTest::newRow("nil object from a timer") << "crash/timer/nil object abc" << "7" << "'abc'[NOE]";
    QTest::newRow("empty message") << "crash/timer/empty message" << "12" << "''[GE]";
    QTest::newRow("out of memory") << "crash/timer/out of memory" << "0" << "'out of memory'[OOME]";
    QTest::newRow("no exception object") << "crash/timer/none" << "- no code - [-]" << "- no message - ";
    QTest::newRow("from a timer event") << "crash/timer event/nil object abc" << "7" << "'abc'[NOE]";
    QTest::newRow("from a menu command") << "crash/menu command/nil object abc" << "7" << "'abc'[NOE]";
    // The form that the user had open is taken over: hidden, filled, and shown modally.
    QTest::newRow("bug report open already") << "crash/timer, bug report open/nil object abc" << "7" << "'abc'[NOE]";
  }

  // The message box, then the bug-report form modally with its two fields filled, then the
  // close path's feedback form, and the exit code -1.
  void crashPath() {
    QFETCH(QString, scenario);
    QFETCH(QString, errorCode);
    QFETCH(QString, errorMessage);
    const TestSupport::ChildRun run = TestSupport::runScenario(scenario);
    const QStringList expected{
        kCrashBox,
        QStringLiteral("modal SendBugReport ErrorCode=<%1> ErrorMessage=<%2>").arg(errorCode, errorMessage),
        QStringLiteral("modal SendFeedback"),
    };
    QCOMPARE(run.transcript, expected);
    QCOMPARE(run.exitCode, kCrashExitCode);
  }

  void quitting_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QStringList>("transcript");
    const QStringList closePath{QStringLiteral("modal SendFeedback")};
    // Whatever closes the application shows the feedback form modally, once.
    QTest::newRow("Quit command") << "quit/menu" << closePath;
    QTest::newRow("feedback form open already") << "quit/feedback form open" << closePath;
    QTest::newRow("fatal-error window's Quit") << "quit/trace window" << closePath;
    QTest::newRow("quit asked by the platform") << "quit/platform" << closePath;
    // A quit chosen while the feedback form posts waits for the post: the form refuses to
    // close with a beep, the reply still counts, and then the quit goes on with the close path.
    QTest::newRow("while the feedback form posts")
        << "quit/while posting"
        << QStringList{"request", "quit chosen", "beep", "form stays open", kThanksBox, "post ended, form shown",
                       "modal SendFeedback"};
    // A server that trickles its reply for ever: the quit leaves the post a short while, then it
    // ends as not sent and the quit goes on.
    QTest::newRow("while a post trickles")
        << "quit/while a post trickles"
        << QStringList{"request", "quit chosen", "beep", "form stays open", kNotSentBox, "post ended, form shown",
                       "modal SendFeedback"};
    QTest::newRow("while a check trickles")
        << "quit/while checking"
        << QStringList{"request", "quit chosen", "check ended: " + MacPADVersionCheckSocket::kQuitText,
                       "modal SendFeedback"};
    // Polling stops with the quit, and the poll that waits is given up: the process ends once the
    // user has closed the form.
    QTest::newRow("while a poll waits")
        << "quit/while polling" << QStringList{"poll request", "feedback form modal", "polls: 1"};
    QTest::newRow("polling, before the first poll")
        << "quit/while polling, before the first poll" << QStringList{"feedback form modal", "polls: 0"};
    // Feedback sent from the close path's form: the application ends once the user closes the
    // form, not when the post is done.
    QTest::newRow("feedback sent from the close path's form")
        << "quit/send at close" << QStringList{"feedback form modal", kThanksBox, "form still open"};
    // A window that refuses when the quit asks it to close holds the quit up; the next Quit,
    // once the window lets go, ends the application without a second close path.
    QTest::newRow("a window refuses")
        << "quit/refused"
        << QStringList{"modal SendFeedback", "refused while quitting", "still running", "quit again"};
  }

  // Each ends with exit code 0.
  void quitting() {
    QFETCH(QString, scenario);
    QFETCH(QStringList, transcript);
    const TestSupport::ChildRun run = TestSupport::runScenario(scenario);
    QCOMPARE(run.transcript, transcript);
    QCOMPARE(run.exitCode, 0);
  }

  void terminationSignals_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QList<int>>("signalNumbers");
    QTest::addColumn<int>("endingSignal");
    // The event loop never takes the signal: the grace runs out.
    QTest::newRow("stuck, SIGTERM") << "signal/stuck" << QList<int>{SIGTERM} << SIGTERM;
    QTest::newRow("stuck, SIGINT") << "signal/stuck" << QList<int>{SIGINT} << SIGINT;
    QTest::newRow("stuck, SIGHUP") << "signal/stuck" << QList<int>{SIGHUP} << SIGHUP;
    // A second signal does not wait for the grace.
    QTest::newRow("stuck, SIGTERM twice") << "signal/stuck, long grace" << QList<int>{SIGTERM, SIGTERM} << SIGTERM;
    QTest::newRow("stuck, SIGTERM then SIGINT")
        << "signal/stuck, long grace" << QList<int>{SIGTERM, SIGINT} << SIGINT;
    // The event loop took it, and what it runs before the end is held.
    QTest::newRow("a slot that never returns") << "signal/a slot that never returns" << QList<int>{SIGTERM} << SIGTERM;
    // Nothing is left to take a signal once the application object is gone.
    QTest::newRow("after the application object, SIGTERM")
        << "signal/after the application object" << QList<int>{SIGTERM} << SIGTERM;
    QTest::newRow("after the application object, SIGINT")
        << "signal/after the application object" << QList<int>{SIGINT} << SIGINT;
  }

  // A termination signal always ends the process, by that signal's own default action.
  void terminationSignals() {
    QFETCH(QString, scenario);
    QFETCH(QList<int>, signalNumbers);
    QFETCH(int, endingSignal);
    const TestSupport::SignalledRun run = TestSupport::runScenarioWithSignals(scenario, signalNumbers);
    QVERIFY2(run.ended, qPrintable(run.transcript.join(u'|')));
    QCOMPARE(run.endingSignal, endingSignal);
  }

  void gracePeriod() { QCOMPARE(TerminationSignals::GraceSeconds(), 5u); }
};

VETRANO_SCENARIO_TEST_MAIN(QuitTest, scenarios)
#include "tst_quit.moc"
