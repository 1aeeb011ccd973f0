#include "core/MVPHPDebugManager.h"

#include "core/DataInspectorWindow.h"
#include "core/MVDebugServerSocket.h"
#include "core/MVDebugSourceBrowser.h"
#include "core/MainDebugWindow.h"
#include "framework/HTTPSocket.h"
#include "framework/Platform.h"
#include "framework/Text.h"
#include "framework/Timer.h"
#include "prefs/MVPreferences.h"
#include "shell/App.h"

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

void MVPHPDebugManager::processIncoming(const QByteArray& data) {
  // Stand-in until the parser lands: show the text as it came.
  myDebugWindow->ShowString(2, Text::DecodeBytes(data));
}
