#include "core/MVPHPDebugManager.h"

#include "core/DataInspectorWindow.h"
#include "core/MVDebugServerSocket.h"
#include "core/MVDebugSourceBrowser.h"
#include "core/MVXMLExtensions.h"
#include "core/MainDebugWindow.h"
#include "framework/HTTPSocket.h"
#include "framework/Platform.h"
#include "framework/RuntimeException.h"
#include "framework/Text.h"
#include "framework/Timer.h"
#include "prefs/MVPreferences.h"
#include "shell/App.h"
#include "shell/Pictures.h"

#include <QApplication>
#include <QByteArrayView>
#include <QScopeGuard>
#include <cstring>
#include <utility>

namespace {
// The console's control that the passive channel runs on, found by name.
const QString kPollTimerName = QStringLiteral("Timer1");
}  // namespace

MVPHPDebugManager::MVPHPDebugManager() = default;

MVPHPDebugManager::~MVPHPDebugManager() {
  // The windows outlive the manager. Those it handed itself to forget it, and the console's poll
  // timer, which would call it, stops: both channels end with the manager, the listener with
  // myServerSocket. Only windows that exist are looked at; an accessor would make one.
  const QWidgetList windows = QApplication::topLevelWidgets();
  for (QWidget* window : windows) {
    auto* debugWindow = qobject_cast<class MainDebugWindow*>(window);
    auto* sourceView = qobject_cast<class MVDebugSourceBrowser*>(window);
    if (debugWindow && debugWindow->myManager == this) {
      debugWindow->SetManager(nullptr);
      if (Timer* timer = debugWindow->Control<Timer>(kPollTimerName))
        timer->SetMode(Timer::ModeOff);
      debugWindow->ResetSwitch();
    } else if (sourceView && sourceView->Manager() == this) {
      sourceView->SetManager(nullptr);
    }
  }
}

void MVPHPDebugManager::Constructor() {
  myDebugWindow = MainDebugWindow();
  myDebugWindow->Show();

  MVDebugSourceBrowser()->Hide();
  MVDebugSourceBrowser()->SetManager(this);

  DataInspectorWindow()->Hide();
  myStateInspector = DataInspectorWindow();

  myDebugWindow->SetManager(this);

  MVPreferences* prefs = &App()->PreferenceStore();
  prefs->SetDefaultProperty(kPrefDebugMode, QStringLiteral("a"));
  prefs->SetDefaultProperty(kPrefDebugPassiveURL, QStringLiteral("http://localhost/ZORorirovi.inc.php"));
  prefs->SetDefaultProperty(kPrefActiveListenPort, QStringLiteral("8881"));
  prefs->SetDefaultProperty(kPrefDebugPassiveSecret, QStringLiteral("quib"));
}

void MVPHPDebugManager::SetPport(int port) { myPort = port; }

void MVPHPDebugManager::ToggleServer() {
  MVPreferences* prefs = &App()->PreferenceStore();
  const QString mode = prefs->GetProperty(kPrefDebugMode).StringValue();
  // Both channels report to the console: without it nothing is switched.
  class MainDebugWindow* window = console();

  if (mode == QLatin1String("a")) {
    if (!myServerSocket) {
      myServerSocket = std::make_unique<MVDebugServerSocket>();
      myServerSocket->SetManager(this);
      myServerSocket->MinimumSocketsAvailable = 20;
      myServerSocket->MaximumSocketsConnected = 100;
      myServerSocket->Port = myPort;
      if (!myServerSocket->Listen()) {
        // Say so, and drop the listener so that the next click tries again.
        const QString reason = myServerSocket->ErrorString();
        myServerSocket.reset();
        window->ShowMessage(QStringLiteral("Debugger disabled") + Platform::EndOfLine() +
                            QStringLiteral("Could not listen on port %1: %2").arg(myPort).arg(reason));
        window->ResetSwitch();
        return;
      }
      window->ShowMessage(QStringLiteral("Debugger enabled") + Platform::EndOfLine() +
                          QStringLiteral("Configure ZORorirovi to post to ") +
                          MVDebugServerSocket::LocalAddress() + QStringLiteral(":") +
                          QString::number(myPort));
    } else {
      myServerSocket->StopListening();
      myServerSocket.reset();
      window->ShowMessage(QStringLiteral("Debugger disabled"));
    }
    return;
  }

  Timer* timer = pollTimer();
  if (timer->Mode() != Timer::ModeOff) {
    window->ShowMessage(QStringLiteral("Debugger disabled"));
    timer->SetMode(Timer::ModeOff);
    timer->Reset();
  } else {
    timer->SetMode(Timer::ModeMultiple);
    timer->Reset();
    window->ShowMessage(QStringLiteral("Debugger enabled") + Platform::EndOfLine() +
                        QStringLiteral("Polling URL:  '") +
                        prefs->GetProperty(kPrefDebugPassiveURL).StringValue() +
                        QStringLiteral("'"));
  }
}

void MVPHPDebugManager::PollWebApp() {
  // Polling ends with the quit: a poll's wait runs the event loop, and the quit's windows and
  // the exit would have to wait for it.
  if (App()->IsQuitting()) {
    if (Timer* timer = findPollTimer())
      timer->SetMode(Timer::ModeOff);
    return;
  }
  // A tick that comes while a poll waits would nest a further wait inside it, and with a silent
  // server each nested wait holds up the ones around it: one poll at a time.
  if (myPollInFlight)
    return;
  myPollInFlight = true;
  // The manager may go while the poll waits: after the wait it is touched only if it stayed.
  const auto done = qScopeGuard([this, alive = WeakReference()] {
    if (!alive.expired())
      myPollInFlight = false;
  });

  MVPreferences* prefs = &App()->PreferenceStore();
  const HTTPSocket::FormData form{
      {QStringLiteral("secret"), prefs->GetProperty(kPrefDebugPassiveSecret).StringValue()}};
  HTTPSocket socket;
  socket.yield = true;
  // The reply is dropped: none of it is held, and a quit gives the poll up at once.
  socket.keepContent = false;
  socket.quitGraceMs = 0;
  socket.SetFormData(form);
  socket.Get(prefs->GetProperty(kPrefDebugPassiveURL).StringValue(), 5);
}

void MVPHPDebugManager::RejectOversized(qint64 receivedBytes) {
  try {
    console()->ShowString(
        2, QStringLiteral("Vetrano: message dropped, it is larger than 64 MiB (%1 bytes received)")
               .arg(receivedBytes));
  } catch (...) {
    // A peer reaches this: without a console there is nowhere to report to.
  }
}

namespace {

using MVXMLExtensions::Nodes;

// The queries of the parser, compiled once.
struct Queries {
  pugi::xpath_query type{"/debug/type"};
  pugi::xpath_query data{"/debug/data"};
  pugi::xpath_query name{"/debug/data/name"};
  pugi::xpath_query source{"/debug/data/source"};
};

Queries& queries() {
  static Queries theQueries;
  return theQueries;
}

// The elements at /debug/data/<name>: the trace or state elements.
Nodes containers(const pugi::xml_node& root, const char* name) {
  if (std::strcmp(root.name(), "debug") != 0)
    return {};
  return MVXMLExtensions::Children(MVXMLExtensions::Children({root}, "data"), name);
}

// The Base64 text of an element, decoded from the parsed bytes as they stand.
QString decodeBase64Text(const pugi::xml_node& node) {
  return Text::DecodeBytes(Text::DecodeBase64(MVXMLExtensions::BytesOf(node)));
}

// The received bytes as text: UTF-8 when they are, else one character per byte. Checked first, so
// that bytes that are not UTF-8 are not decoded twice.
QString receivedText(const QByteArray& data) {
  return QByteArrayView(data).isValidUtf8() ? Text::DecodeBytes(data) : QString::fromLatin1(data);
}

QString lastPathComponent(const QString& path) {
  // Splitting "" gives one empty piece, so a missing file name shows as nothing.
  return path.mid(path.lastIndexOf(u'/') + 1);
}

}  // namespace

class MainDebugWindow* MVPHPDebugManager::console() const {
  if (!myDebugWindow)
    throw NilObjectException(QStringLiteral("the Debug Console is gone"));
  return myDebugWindow.data();
}

Timer* MVPHPDebugManager::pollTimer() const {
  Timer* timer = console()->Control<Timer>(kPollTimerName);
  if (!timer)
    throw NilObjectException(QStringLiteral("the Debug Console has no poll timer"));
  return timer;
}

Timer* MVPHPDebugManager::findPollTimer() const {
  return myDebugWindow ? myDebugWindow->Control<Timer>(kPollTimerName) : nullptr;
}

void MVPHPDebugManager::processIncoming(QByteArray data) {
  try {
    dispatch(data);
  } catch (...) {
    const QString code =
        VisitRuntimeException(std::current_exception(), [](const RuntimeException* e) {
          return App::DescribeException(e);
        });
    try {
      // The bytes go once they are text: of a large document only the row's copy stays.
      const QString text = receivedText(data);
      data = QByteArray();
      console()->ShowString(2, text);
      console()->ShowString(2, QStringLiteral("Vetrano: Internal erro [") + code + QStringLiteral("]"));
    } catch (...) {
      // Without a console there is nowhere left to report to.
    }
  }
}

void MVPHPDebugManager::dispatch(const QByteArray& data) {
  using MVXMLExtensions::GetSimpleTextValue;

  // The parser ends its texts at a NUL, so it would read a document with one as another one.
  if (data.contains('\0'))
    throw XmlException(QStringLiteral("a NUL byte is not a character of XML"));
  // The bytes as they came when they are UTF-8, else one character per byte; the parser makes its
  // one UTF-8 copy. The whole document becomes text only for the rows that show it.
  pugi::xml_document document;
  // Whitespace-only text between elements is dropped; no DTD is read and no entity expanded.
  // References stay as they are in the parsed text, and are resolved where a text is read.
  const pugi::xml_parse_result parsed = document.load_buffer(
      data.constData(), size_t(data.size()), (pugi::parse_default | pugi::parse_fragment) & ~pugi::parse_escapes,
      QByteArrayView(data).isValidUtf8() ? pugi::encoding_utf8 : pugi::encoding_latin1);
  if (!parsed)
    throw XmlException(QString::fromUtf8(parsed.description()));
  // Parsed as a fragment so that text beside the element shows; a well-formed document has one
  // element and no text beside it.
  int elements = 0;
  for (const pugi::xml_node& node : document.children()) {
    if (node.type() == pugi::node_element)
      ++elements;
    else if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
      elements = 2;
  }
  if (elements != 1)
    throw XmlException(QStringLiteral("not one document element"));

  Queries& q = queries();
  const pugi::xml_node root = document.document_element();
  const QString type = GetSimpleTextValue(root, q.type);

  if (type == QLatin1String("source")) {
    const QString name = decodeBase64Text(q.name.evaluate_node(root).node());
    const QString contents = decodeBase64Text(q.source.evaluate_node(root).node());
    MVDebugSourceBrowser()->ShowSource(name, contents);
  } else if (type == QLatin1String("message")) {
    showMessage(GetSimpleTextValue(root, q.data));
  } else if (type == QLatin1String("trace")) {
    showTrace(root);
  } else if (type == QLatin1String("state")) {
    showState(root);
  } else {
    document.reset();  // the tree goes before the document's text is made
    console()->ShowString(2, help_16(), QStringLiteral("'") + type + QStringLiteral("': ") + receivedText(data));
  }
}

void MVPHPDebugManager::showMessage(const QString& message) {
  const QString row = QStringLiteral("  ") + message;
  if (message.startsWith(QLatin1String("PHP[")))
    console()->ShowString(2, exp_16(), row);
  else if (message.startsWith(QLatin1String("  ...")))
    console()->ShowString(1, row);
  else
    console()->ShowString(2, about_16(), row);
}

// Where the document holds several trace elements, the call at position p of the trace stands
// for every call at position p in any of them: each field is the first one found among those
// calls in document order, and the row count is the number of calls in all traces. Arguments
// and variables follow the same rule. Every call and argument is visited once.
void MVPHPDebugManager::showTrace(const pugi::xml_node& root) {
  using namespace MVXMLExtensions;

  console()->ShowString(2, QString());
  ChildrenByPosition calls(containers(root, "trace"), "call");
  const size_t callCount = calls.Count();

  for (size_t i = 0; i < callCount; ++i) {
    const Nodes& call = calls.Next();

    ChildrenByPosition args(Children(call, "args"), "arg");
    QString arguments;
    for (size_t k = 0, argumentCount = args.Count(); k < argumentCount; ++k) {
      const Nodes& arg = args.Next();
      if (!arguments.isEmpty())
        arguments += QStringLiteral(", ");
      if (!arg.empty())
        arguments += TextOf(arg.front());
    }

    const QString className = TextOf(FirstChild(call, "class"));
    QString row;
    if (!className.isEmpty())
      row += className + QStringLiteral("::");
    row += TextOf(FirstChild(call, "function")) + QStringLiteral("( ") + arguments + QStringLiteral(" ) [") +
           lastPathComponent(TextOf(FirstChild(call, "file"))) + QStringLiteral(" : ") +
           TextOf(FirstChild(call, "line")) + QStringLiteral("]");

    const bool last = i == callCount - 1;
    console()->ShowString(2, last ? picts_16() : PicturePtr(), qsizetype(2 * (callCount - i)), row);
  }
}

void MVPHPDebugManager::showState(const pugi::xml_node& root) {
  using namespace MVXMLExtensions;

  ChildrenByPosition vars(containers(root, "state"), "var");
  for (size_t i = 0, varCount = vars.Count(); i < varCount; ++i) {
    const Nodes& var = vars.Next();
    const QString info = decodeBase64Text(FirstChild(var, "info"));
    const QString value = decodeBase64Text(FirstChild(var, "value"));
    if (!myStateInspector)
      throw NilObjectException(QStringLiteral("the Data Inspector is gone"));
    myStateInspector->AddVariable(info, value);
  }
}
