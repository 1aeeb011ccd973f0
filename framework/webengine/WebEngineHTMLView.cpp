#include "framework/webengine/WebEngineHTMLView.h"

#include "framework/webengine/WebEnginePage.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QWebEngineCertificateError>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNavigationRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

WebEngineHTMLView::WebEngineHTMLView(HTMLEngineEvents* events, QWidget* parent)
    : QWidget(parent),
      myEvents(events),
      // A profile without a storage name keeps cookies, cache and history in memory only.
      myProfile(new QWebEngineProfile(this)),
      myView(new QWebEngineView(this)),
      myPage(new WebEnginePage(events, myProfile, myView)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(myView);
  setFocusProxy(myView);
  myView->setPage(myPage);
  connect(myPage, &QWebEnginePage::navigationRequested, this, &WebEngineHTMLView::navigationRequested);
  connect(myPage, &QWebEnginePage::urlChanged, this, &WebEngineHTMLView::urlChanged);
  connect(myPage, &QWebEnginePage::loadProgress, this, &WebEngineHTMLView::loadProgressed);
  connect(myPage, &QWebEnginePage::loadingChanged, this, &WebEngineHTMLView::loadingChanged);
  connect(myPage, &QWebEnginePage::titleChanged, this, &WebEngineHTMLView::queryTitle);
  connect(myPage, &QWebEnginePage::linkHovered, this,
          [this](const QString& url) { myEvents->EngineStatusChanged(url); });
  // The engine refuses a certificate it cannot verify; the error page it shows instead still
  // carries the https address, and is not secure.
  connect(myPage, &QWebEnginePage::certificateError, this, [this](const QWebEngineCertificateError&) {
    if (myPending) {
      myPendingCertificateError = true;
    } else if (mySecure) {
      mySecure = false;
      myEvents->EngineSecurityChanged(false);
    }
  });
}

WebEngineHTMLView::~WebEngineHTMLView() {
  myPage->disconnect(this);
  myPage->Detach();
  myEvents = nullptr;
  // The view takes its page along; a page must go before its profile.
  delete myView;
  delete myProfile;
}

void WebEngineHTMLView::LoadURL(const QString& address) { myPage->load(QUrl(address)); }

void WebEngineHTMLView::navigationRequested(QWebEngineNavigationRequest& request) {
  if (!request.isMainFrame())
    return;
  // A redirect while a navigation is pending is the server's answer to it: same navigation, new
  // address. One with nothing pending comes from a document already begun (a refresh in its
  // head, a script replacing it) and starts a navigation of its own.
  if (request.navigationType() == QWebEngineNavigationRequest::RedirectNavigation && myPending) {
    myPendingAddress = request.url();
    return;
  }
  myPending = true;
  myPendingAddress = request.url();
  myPendingCertificateError = false;
}

void WebEngineHTMLView::urlChanged(const QUrl& url) {
  if (myPending && url == myPendingAddress)
    beginDocument(url);
}

void WebEngineHTMLView::loadProgressed(int percent) {
  // A document loaded again at the address already shown changes no URL.
  if (myPending && percent > 0 && myPendingAddress == myPage->url())
    beginDocument(myPendingAddress);
  myEvents->EngineDocumentProgressChanged((myPending ? myPendingAddress : myAddress).toString(), percent);
}

void WebEngineHTMLView::loadingChanged(const QWebEngineLoadingInfo& info) {
  if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
    return;
  if (myPending) {
    // Stopped before it committed, or never meant to show (a download): no document.
    if (info.status() != QWebEngineLoadingInfo::LoadStoppedStatus && info.url() == myPendingAddress)
      beginDocument(info.url());
    myPending = false;
  }
  if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && mySecure) {
    mySecure = false;
    myEvents->EngineSecurityChanged(false);
  }
  myEvents->EngineDocumentComplete(info.url().toString());
  // A document restored from the history gets the title the engine remembered at once, before
  // the document has it, and no second change follows: the title is read again at the end.
  queryTitle();
}

void WebEngineHTMLView::queryTitle() {
  // Without a title of its own, a document is titled with its address by the engine; the
  // document's own title comes from the document. The engine keeps no more than kMaxTitle
  // characters of a title; a document's may be of any length, and only that much of it is
  // fetched.
  const quint64 query = ++myTitleQueries;
  const QPointer<WebEngineHTMLView> self(this);
  myPage->runJavaScript(QStringLiteral("document.title.slice(0, %1)").arg(kMaxTitle), QWebEngineScript::ApplicationWorld,
                        [self, query](const QVariant& title) {
                          if (!self || !self->myEvents || query < self->myTitleShown)
                            return;
                          self->myTitleShown = query;
                          self->myEvents->EngineTitleChanged(
                              title.typeId() == QMetaType::QString ? title.toString() : self->myPage->title());
                        });
}

void WebEngineHTMLView::beginDocument(const QUrl& address) {
  myPending = false;
  myAddress = address;
  mySecure = address.scheme() == QLatin1String("https") && !myPendingCertificateError;
  myEvents->EngineDocumentBegin(address.toString());
  myEvents->EngineSecurityChanged(mySecure);
}
