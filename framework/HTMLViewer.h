#pragma once

#include "framework/HTMLEngine.h"

#include <QWidget>

// The framework's HTML viewer control. The web engine behind it is loaded and started when the
// first viewer is made, not before.
//
// Its events, as signals:
//  - DocumentBegin: a document begins loading, whatever made it (an address given to LoadURL,
//    a link, a redirect, which reports its target, a script, the page's own back and forward);
//    raised once per document, before its progress and its completion;
//  - DocumentProgressChanged: the percentage done, -1 when the engine cannot tell;
//  - DocumentComplete: loading has ended, also when it failed;
//  - SecurityChanged: once for each document, right after DocumentBegin, and again should a
//    certificate error or a failed load make it not secure;
//  - StatusChanged: the engine's status text (the address of the link under the mouse, empty
//    when there is none);
//  - TitleChanged: the document's own title, empty when it has none, and no longer than the
//    engine keeps a title (a few thousand characters); raised again when a load ends.
//
// A page's script dialogs are shown over the viewer's window only, one at a time; from the
// second on the user may stop the page from asking, and then its dialogs are answered unseen
// (confirm and prompt refused) until the next LoadURL. Once the application quits, every dialog
// is answered unseen.
class HTMLViewer : public QWidget, private HTMLEngineEvents {
  Q_OBJECT

 public:
  explicit HTMLViewer(QWidget* parent = nullptr);
  ~HTMLViewer() override;

  void LoadURL(const QString& address);

  // Why there is no engine behind this viewer; empty when there is one.
  QString EngineError() const { return myEngineError; }

 Q_SIGNALS:
  void DocumentBegin(const QString& address);
  void DocumentProgressChanged(const QString& address, int percent);
  void DocumentComplete(const QString& address);
  void SecurityChanged(bool secure);
  void StatusChanged(const QString& text);
  void TitleChanged(const QString& title);

 private:
  void EngineDocumentBegin(const QString& address) override;
  void EngineDocumentProgressChanged(const QString& address, int percent) override;
  void EngineDocumentComplete(const QString& address) override;
  void EngineSecurityChanged(bool secure) override;
  void EngineStatusChanged(const QString& text) override;
  void EngineTitleChanged(const QString& title) override;
  bool EngineDialog(HTMLEngineDialog kind, const QString& origin, const QString& message, QString* text) override;

  void releaseEngine();

  HTMLEngineView* myEngine = nullptr;
  QWidget* myEngineWidget = nullptr;
  QString myEngineError;
  // The page's dialogs since the last LoadURL: how many were shown, whether one is up, and
  // whether the user asked for no more.
  int myDialogsShown = 0;
  bool myDialogUp = false;
  bool myDialogsPrevented = false;
};
