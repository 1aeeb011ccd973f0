#pragma once

#include <QString>
#include <QtPlugin>

class QWidget;

// The seam between the HTML viewer control and the web engine behind it. The engine is a
// plugin, loaded when the first viewer is made, so that an application that never shows a web
// page never pays for loading or starting it.

// What a page's script may ask the user: window.alert, window.confirm (also the engine's own
// "leave this page?" question) and window.prompt.
enum class HTMLEngineDialog { Alert, Confirm, Prompt };

// What an engine reports, already in the viewer's terms (see HTMLViewer for their meaning).
class HTMLEngineEvents {
 public:
  virtual void EngineDocumentBegin(const QString& address) = 0;
  virtual void EngineDocumentProgressChanged(const QString& address, int percent) = 0;
  virtual void EngineDocumentComplete(const QString& address) = 0;
  virtual void EngineSecurityChanged(bool secure) = 0;
  virtual void EngineStatusChanged(const QString& text) = 0;
  virtual void EngineTitleChanged(const QString& title) = 0;
  // A dialog that a page asks for; the page waits for the answer. True when the user accepted
  // it. text holds a prompt's proposed text on the way in and the user's text on the way out.
  virtual bool EngineDialog(HTMLEngineDialog kind, const QString& origin, const QString& message, QString* text) = 0;

 protected:
  ~HTMLEngineEvents() = default;
};

// One engine view. Deleting its widget ends it; it reports nothing while being deleted.
class HTMLEngineView {
 public:
  virtual QWidget* Widget() = 0;
  virtual void LoadURL(const QString& address) = 0;

 protected:
  ~HTMLEngineView() = default;
};

class HTMLEnginePlugin {
 public:
  virtual ~HTMLEnginePlugin() = default;
  // A new view, a child of parent, reporting to events for as long as it lives.
  virtual HTMLEngineView* CreateView(HTMLEngineEvents* events, QWidget* parent) = 0;
};

#define HTMLEnginePlugin_iid "example.morvane.Vetrano.HTMLEnginePlugin/1.1"
Q_DECLARE_INTERFACE(HTMLEnginePlugin, HTMLEnginePlugin_iid)
