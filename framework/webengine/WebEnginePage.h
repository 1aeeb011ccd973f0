#pragma once

#include "framework/HTMLEngine.h"

#include <QWebEnginePage>

// A page whose script dialogs go to the viewer, which decides how to ask the user: the engine's
// own dialogs are modal to the whole application and run one after the other for as long as a
// script keeps asking.
class WebEnginePage : public QWebEnginePage {
  Q_OBJECT

 public:
  WebEnginePage(HTMLEngineEvents* events, QWebEngineProfile* profile, QObject* parent);

  // From now on every dialog is answered unseen, as a user who said nothing would answer it.
  void Detach() { myEvents = nullptr; }

 protected:
  void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
  bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
  bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
                        QString* result) override;

 private:
  bool ask(HTMLEngineDialog kind, const QUrl& securityOrigin, const QString& message, QString* text);

  HTMLEngineEvents* myEvents;
};
