/*
 * Routes the engine's alert, confirm and prompt dialogs through one helper to the viewer's events
 * object, which asks the user. An answer counts only while the events object is attached and the
 * page still exists.
 */
#include "framework/webengine/WebEnginePage.h"

#include <QPointer>

WebEnginePage::WebEnginePage(HTMLEngineEvents* events, QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent), myEvents(events) {}

void WebEnginePage::javaScriptAlert(const QUrl& securityOrigin, const QString& msg) {
  QString unused;
  ask(HTMLEngineDialog::Alert, securityOrigin, msg, &unused);
}

bool WebEnginePage::javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) {
  QString unused;
  return ask(HTMLEngineDialog::Confirm, securityOrigin, msg, &unused);
}

bool WebEnginePage::javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
                                     QString* result) {
  // The prompt's text starts as the default value, so the viewer can show it and let the user edit
  // it.
  QString text = defaultValue;
  const bool accepted = ask(HTMLEngineDialog::Prompt, securityOrigin, msg, &text);
  // A refused prompt leaves the engine's result as it was.
  if (accepted && result)
    *result = text;
  return accepted;
}

bool WebEnginePage::ask(HTMLEngineDialog kind, const QUrl& securityOrigin, const QString& message, QString* text) {
  if (!myEvents)
    return false;
  // The viewer waits for the user in an event loop of its own, in which this page may go.
  const QPointer<WebEnginePage> self(this);
  const bool accepted = myEvents->EngineDialog(kind, securityOrigin.toString(), message, text);
  // A page destroyed during the dialog answers false, even if the user accepted.
  return self && accepted;
}
