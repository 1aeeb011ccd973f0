#pragma once

#include "framework/HTMLEngine.h"

#include <QUrl>
#include <QWidget>

class QWebEngineLoadingInfo;
class QWebEngineNavigationRequest;
class QWebEngineProfile;
class QWebEngineView;
class WebEnginePage;

// The HTML viewer's engine on Qt WebEngine (Chromium), with an off-the-record profile: nothing
// of what it loads outlives the view.
//
// The engine's signals tell of navigation requests, URL changes and loading states rather than
// of documents; a document is reported as begun exactly once, when its navigation commits:
//  - a navigation starts with a main-frame request; a redirect changes its address;
//  - it commits with the URL change to that address, or, when the document's address is the
//    one already shown (a reload), with its first progress past 0 or with the load's end;
//  - a request replaced before it commits never was a document; URL changes without a
//    request are moves within the same document (fragments, history.pushState).
class WebEngineHTMLView : public QWidget, public HTMLEngineView {
  Q_OBJECT

 public:
  WebEngineHTMLView(HTMLEngineEvents* events, QWidget* parent);
  ~WebEngineHTMLView() override;

  QWidget* Widget() override { return this; }
  void LoadURL(const QString& address) override;

 private:
  void navigationRequested(QWebEngineNavigationRequest& request);
  void urlChanged(const QUrl& url);
  void loadProgressed(int percent);
  void loadingChanged(const QWebEngineLoadingInfo& info);
  void queryTitle();
  void beginDocument(const QUrl& address);

  HTMLEngineEvents* myEvents;
  QWebEngineProfile* myProfile;
  QWebEngineView* myView;
  WebEnginePage* myPage;

  // The navigation requested and not yet committed.
  bool myPending = false;
  QUrl myPendingAddress;
  bool myPendingCertificateError = false;
  // The document begun last.
  QUrl myAddress;
  bool mySecure = false;
  static constexpr int kMaxTitle = 4096;
  // Title queries run asynchronously; an answer older than one already shown is dropped.
  quint64 myTitleQueries = 0;
  quint64 myTitleShown = 0;
};
