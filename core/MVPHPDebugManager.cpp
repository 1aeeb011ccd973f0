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

#include <QScopeGuard>

MVPHPDebugManager::MVPHPDebugManager() = default;

MVPHPDebugManager::~MVPHPDebugManager() = default;

void MVPHPDebugManager::Constructor() {
  myDebugWindow = MainDebugWindow();
  myDebugWindow->Show();

  MVDebugSourceBrowser()->Hide();
  MVDebugSourceBrowser()->SetManager(this);

  DataInspectorWindow()->Hide();
  myStateInspector = DataInspectorWindow();

  myDebugWindow->SetManager(this);

  MVPreferences* prefs = App()->thePreferences.get();
  prefs->SetDefaultProperty(kPrefDebugMode, QStringLiteral("a"));
  prefs->SetDefaultProperty(kPrefDebugPassiveURL, QStringLiteral("http://localhost/ZORorirovi.inc.php"));
  prefs->SetDefaultProperty(kPrefActiveListenPort, QStringLiteral("8881"));
  prefs->SetDefaultProperty(kPrefDebugPassiveSecret, QStringLiteral("quib"));
}

void MVPHPDebugManager::SetPport(int port) { myPort = port; }

void MVPHPDebugManager::ToggleServer() {
  MVPreferences* prefs = App()->thePreferences.get();
  const QString mode = prefs->GetProperty(kPrefDebugMode).StringValue();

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
        myDebugWindow->ShowMessage(QStringLiteral("Debugger disabled") + Platform::EndOfLine() +
                                   QStringLiteral("Could not listen on port %1: %2").arg(myPort).arg(reason));
        myDebugWindow->ResetSwitch();
        return;
      }
      myDebugWindow->ShowMessage(QStringLiteral("Debugger enabled") + Platform::EndOfLine() +
                                 QStringLiteral("Configure ZORorirovi to post to ") +
                                 MVDebugServerSocket::LocalAddress() + QStringLiteral(":") +
                                 QString::number(myPort));
    } else {
      myServerSocket->StopListening();
      myServerSocket.reset();
      myDebugWindow->ShowMessage(QStringLiteral("Debugger disabled"));
    }
    return;
  }

  Timer* timer = myDebugWindow->Control<Timer>(QStringLiteral("Timer1"));
  if (timer->Mode() != Timer::ModeOff) {
    myDebugWindow->ShowMessage(QStringLiteral("Debugger disabled"));
    timer->SetMode(Timer::ModeOff);
    timer->Reset();
  } else {
    timer->SetMode(Timer::ModeMultiple);
    timer->Reset();
    myDebugWindow->ShowMessage(QStringLiteral("Debugger enabled") + Platform::EndOfLine() +
                               QStringLiteral("Polling URL:  '") +
                               prefs->GetProperty(kPrefDebugPassiveURL).StringValue() +
                               QStringLiteral("'"));
  }
}

void MVPHPDebugManager::PollWebApp() {
  // A tick that comes while a poll waits would nest a further wait inside it, and with a silent
  // server each nested wait holds up the ones around it: one poll at a time.
  if (myPollInFlight)
    return;
  myPollInFlight = true;
  const auto done = qScopeGuard([this] { myPollInFlight = false; });

  MVPreferences* prefs = App()->thePreferences.get();
  const HTTPSocket::FormData form{
      {QStringLiteral("secret"), prefs->GetProperty(kPrefDebugPassiveSecret).StringValue()}};
  HTTPSocket socket;
  socket.yield = true;
  socket.SetFormData(form);
  socket.Get(prefs->GetProperty(kPrefDebugPassiveURL).StringValue(), 5);
}

void MVPHPDebugManager::RejectOversized(qint64 receivedBytes) {
  myDebugWindow->ShowString(
      2, QStringLiteral("Vetrano: message dropped, it is larger than 64 MiB (%1 bytes received)")
             .arg(receivedBytes));
}

namespace {

// The queries of the parser, compiled once. The per-call and per-variable queries are relative
// to the call or variable node: while the document holds a single trace (or state) element they
// select exactly what the absolute positional paths select, in time linear in the document.
struct Queries {
  pugi::xpath_variable_set variables;
  pugi::xpath_query type{"/debug/type"};
  pugi::xpath_query data{"/debug/data"};
  pugi::xpath_query name{"/debug/data/name"};
  pugi::xpath_query source{"/debug/data/source"};
  pugi::xpath_query traces{"/debug/data/trace"};
  pugi::xpath_query calls{"/debug/data/trace/call"};
  pugi::xpath_query states{"/debug/data/state"};
  pugi::xpath_query vars{"/debug/data/state/var"};
  pugi::xpath_query file{"file"};
  pugi::xpath_query className{"class"};
  pugi::xpath_query function{"function"};
  pugi::xpath_query line{"line"};
  pugi::xpath_query args{"args/arg"};
  pugi::xpath_query info{"info"};
  pugi::xpath_query value{"value"};
  pugi::xpath_query argAt;

  Queries() : argAt(declareArgPosition(), &variables) {}

  const char* declareArgPosition() {
    variables.add("k", pugi::xpath_type_number);
    return "args/arg[position()=$k]";
  }

  void setArgPosition(size_t k) { variables.set("k", double(k)); }
};

Queries& queries() {
  static Queries theQueries;
  return theQueries;
}

QString decodeBase64Text(const QString& text) {
  return Text::DecodeBytes(Text::DecodeBase64(text.toUtf8()));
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

void MVPHPDebugManager::processIncoming(const QByteArray& data) {
  bool wasUtf8 = false;
  const QString text = Text::DecodeBytes(data, &wasUtf8);
  try {
    // The parser reads UTF-8: the bytes as they came when they are, else the decoded text.
    dispatch(text, wasUtf8 ? data : text.toUtf8());
  } catch (...) {
    const QString code =
        VisitRuntimeException(std::current_exception(), [](const RuntimeException* e) {
          return App::DescribeException(e);
        });
    try {
      console()->ShowString(2, text);
      console()->ShowString(2, QStringLiteral("Vetrano: Internal erro [") + code + QStringLiteral("]"));
    } catch (...) {
      // Without a console there is nowhere left to report to.
    }
  }
}

void MVPHPDebugManager::dispatch(const QString& text, const QByteArray& utf8) {
  using MVXMLExtensions::GetSimpleTextValue;

  pugi::xml_document document;
  // Whitespace-only text between elements is dropped; no DTD is read and no entity expanded.
  const pugi::xml_parse_result parsed =
      document.load_buffer(utf8.constData(), size_t(utf8.size()),
                           pugi::parse_default | pugi::parse_fragment, pugi::encoding_utf8);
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
    const QString name = decodeBase64Text(GetSimpleTextValue(root, q.name));
    const QString contents = decodeBase64Text(GetSimpleTextValue(root, q.source));
    MVDebugSourceBrowser()->ShowSource(name, contents);
  } else if (type == QLatin1String("message")) {
    showMessage(GetSimpleTextValue(root, q.data));
  } else if (type == QLatin1String("trace")) {
    showTrace(root);
  } else if (type == QLatin1String("state")) {
    showState(root);
  } else {
    console()->ShowString(2, help_16(), QStringLiteral("'") + type + QStringLiteral("': ") + text);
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

void MVPHPDebugManager::showTrace(const pugi::xml_node& root) {
  using MVXMLExtensions::GetSimpleTextValue;
  Queries& q = queries();

  console()->ShowString(2, QString());
  const pugi::xpath_node_set calls = q.calls.evaluate_node_set(root);
  const bool singleTrace = q.traces.evaluate_node_set(root).size() == 1;

  for (size_t i = 0; i < calls.size(); ++i) {
    const QString indent(int(2 * (calls.size() - i)), u' ');
    QString file, className, function, line, arguments;

    const auto appendArgument = [&arguments](const QString& value) {
      if (!arguments.isEmpty())
        arguments += QStringLiteral(", ");
      arguments += value;
    };

    if (singleTrace) {
      const pugi::xml_node call = calls[i].node();
      file = GetSimpleTextValue(call, q.file);
      const size_t argumentCount = q.args.evaluate_node_set(call).size();
      for (size_t k = 0; k < argumentCount; ++k) {
        q.setArgPosition(k + 1);
        appendArgument(GetSimpleTextValue(call, q.argAt));
      }
      className = GetSimpleTextValue(call, q.className);
      function = GetSimpleTextValue(call, q.function);
      line = GetSimpleTextValue(call, q.line);
    } else {
      // Several trace elements: the absolute paths pick the call at this position in each of
      // them, so evaluate them as they stand.
      const QString p = QStringLiteral("/debug/data/trace/call[position()=%1").arg(i + 1);
      file = GetSimpleTextValue(root, p + QStringLiteral("]/file"));
      const size_t argumentCount =
          root.select_nodes((p + QStringLiteral("]/args/arg")).toUtf8().constData()).size();
      for (size_t k = 0; k < argumentCount; ++k)
        appendArgument(GetSimpleTextValue(
            root, p + QStringLiteral("]/args/arg[position()=%1]").arg(k + 1)));
      className = GetSimpleTextValue(root, p + QStringLiteral("]/class"));
      function = GetSimpleTextValue(root, p + QStringLiteral("]/function"));
      line = GetSimpleTextValue(root, p + QStringLiteral("]/line"));
    }

    QString row = indent;
    if (!className.isEmpty())
      row += className + QStringLiteral("::");
    row += function + QStringLiteral("( ") + arguments + QStringLiteral(" )") + QStringLiteral(" [") +
           lastPathComponent(file) + QStringLiteral(" : ") + line + QStringLiteral("]");

    if (i == calls.size() - 1)
      console()->ShowString(2, picts_16(), row);
    else
      console()->ShowString(2, row);
  }
}

void MVPHPDebugManager::showState(const pugi::xml_node& root) {
  using MVXMLExtensions::GetSimpleTextValue;
  Queries& q = queries();

  const pugi::xpath_node_set vars = q.vars.evaluate_node_set(root);
  const bool singleState = q.states.evaluate_node_set(root).size() == 1;
  for (size_t i = 0; i < vars.size(); ++i) {
    QString info, value;
    if (singleState) {
      info = GetSimpleTextValue(vars[i].node(), q.info);
      value = GetSimpleTextValue(vars[i].node(), q.value);
    } else {
      const QString path = QStringLiteral("/debug/data/state/var[position()=%1").arg(i + 1);
      info = GetSimpleTextValue(root, path + QStringLiteral("]/info"));
      value = GetSimpleTextValue(root, path + QStringLiteral("]/value"));
    }
    if (!myStateInspector)
      throw NilObjectException(QStringLiteral("the Data Inspector is gone"));
    myStateInspector->AddVariable(decodeBase64Text(info), decodeBase64Text(value));
  }
}
