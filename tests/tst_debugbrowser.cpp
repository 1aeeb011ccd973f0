#include "TestSupport.h"

#include "core/MVDebugBrowser.h"
#include "core/MainDebugWindow.h"
#include "framework/HTMLViewer.h"
#include "framework/Listbox.h"
#include "framework/ShownText.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// The engine starts in a separate process and renders in software here: generous, never a
// figure the tests rely on.
constexpr int kEngineWait = 60000;

// A small web site on loopback. Links are blocks 100 pixels high, one under the other, so a
// test can point at the n-th one. "/slow" sends its head and holds the rest of the page until
// ReleaseSlow.
class TestSite : public QTcpServer {
 public:
  TestSite() {
    QVERIFY(listen(QHostAddress::LocalHost));
    connect(this, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = nextPendingConnection())
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
    });
  }

  QString Url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path); }
  // Without the scheme: what a user types.
  QString HostAndPath(const QString& path) const { return QStringLiteral("127.0.0.1:%1%2").arg(serverPort()).arg(path); }

  void ReleaseSlow() {
    for (const QPointer<QTcpSocket>& socket : std::as_const(myHeld)) {
      if (socket) {
        socket->write("<p>the rest</p></body></html>");
        socket->disconnectFromHost();
      }
    }
    myHeld.clear();
  }
  int HeldCount() const { return int(myHeld.size()); }

  static QString Links(const QStringList& hrefs) {
    QString html;
    for (const QString& href : hrefs)
      html += QStringLiteral("<a style='display:block;height:100px' href='%1'>%1</a>").arg(href);
    return html;
  }

 private:
  void answer(QTcpSocket* socket) {
    QByteArray& request = myRequests[socket];
    request += socket->readAll();
    if (!request.contains("\r\n\r\n"))
      return;
    const QString path = QString::fromLatin1(request.split(' ').value(1));
    myRequests.remove(socket);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);

    if (path == QLatin1String("/redirect")) {
      reply(socket, "302 Found", "Location: /two\r\n", QString());
    } else if (path == QLatin1String("/slow")) {
      socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n"
                    "<html><head><title>Slow</title></head><body><p>first part</p>");
      myHeld.append(socket);
    } else if (path == QLatin1String("/late-title")) {
      // The title comes a while after the document has begun, every time: nothing is kept.
      socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nCache-Control: no-store\r\n"
                    "Connection: close\r\n\r\n<html><head>");
      QTimer::singleShot(300, socket, [socket] {
        socket->write("<title>Late</title></head><body style='margin:0'>late</body></html>");
        socket->disconnectFromHost();
      });
    } else if (path == QLatin1String("/favicon.ico")) {
      reply(socket, "404 Not Found", "", QString());
    } else {
      reply(socket, "200 OK", "Content-Type: text/html; charset=utf-8\r\n", page(path));
    }
  }

  QString page(const QString& path) const {
    const QString body = QStringLiteral("<body style='margin:0'>");
    if (path == QLatin1String("/"))
      return QStringLiteral("<html><head><title>Home</title></head>") + body + Links({QStringLiteral("/two")}) +
             QStringLiteral("</body></html>");
    if (path == QLatin1String("/two"))
      return QStringLiteral("<html><head><title>Two</title></head>") + body +
             Links({QStringLiteral("#down"), QStringLiteral("/three")}) + QStringLiteral("<p id='down'>down</p></body></html>");
    if (path == QLatin1String("/three"))
      return QStringLiteral("<html><head><title>Three</title></head>") + body + QStringLiteral("three</body></html>");
    if (path == QLatin1String("/empty-title"))
      return QStringLiteral("<html><head><title></title></head>") + body + QStringLiteral("no title</body></html>");
    if (path == QLatin1String("/no-title"))
      return QStringLiteral("<html>") + body + QStringLiteral("no title element</body></html>");
    // Pages that move on by themselves as soon as they have begun.
    if (path == QLatin1String("/meta-refresh"))
      return QStringLiteral("<html><head><title>Refresh</title><meta http-equiv='refresh' content='0; url=/three'>"
                            "</head>") +
             body + QStringLiteral("moving on</body></html>");
    if (path == QLatin1String("/location-replace"))
      return QStringLiteral("<html><head><title>Replace</title><script>location.replace('/three')</script></head>") +
             body + QStringLiteral("moving on</body></html>");
    if (path == QLatin1String("/location-href"))
      return QStringLiteral("<html><head><title>Href</title><script>location.href = '/three'</script></head>") +
             body + QStringLiteral("moving on</body></html>");
    if (path == QLatin1String("/goes-back"))
      return QStringLiteral("<html><head><title>Goes back</title></head>") + body +
             QStringLiteral("<script>onload = () => setTimeout(() => history.back(), 0)</script></body></html>");
    if (path == QLatin1String("/huge-title"))
      return QStringLiteral("<html><head><script>document.title = 'T'.repeat(17e6)</script></head>") + body +
             QStringLiteral("huge title</body></html>");
    // Dialogs: one of each kind, whose answer becomes the title; a page that keeps asking; one
    // that asks forever; one that asks with texts of a million characters.
    for (const char* kind : {"alert", "confirm", "prompt"})
      if (path == QLatin1String("/ask-") + QLatin1String(kind))
        return QStringLiteral("<html><head><title>Asking</title></head>") + body +
               QStringLiteral("<script>document.title = 'answer ' + JSON.stringify(%1('question', 'proposed'))"
                              "</script></body></html>")
                   .arg(QLatin1String(kind));
    if (path == QLatin1String("/asks-with-nul"))
      return QStringLiteral("<html><head><title>Asking</title></head>") + body +
             QStringLiteral("<script>alert('nul[\\0]after'); document.title = 'answered'</script></body></html>");
    if (path == QLatin1String("/keeps-asking"))
      return QStringLiteral("<html><head><title>Asking</title></head>") + body +
             QStringLiteral("<script>let i = 0; for (; i < 100; ++i) alert('alert ' + i);"
                            "const c = confirm('confirm'); const p = prompt('prompt', 'proposed');"
                            "document.title = ['done', i, c, JSON.stringify(p)].join(' ')</script></body></html>");
    if (path == QLatin1String("/asks-forever"))
      return QStringLiteral("<html><head><title>Forever</title></head>") + body +
             QStringLiteral("<script>for (;;) alert('again')</script></body></html>");
    if (path == QLatin1String("/asks-at-length"))
      return QStringLiteral("<html><head><title>Asking</title></head>") + body +
             QStringLiteral("<script>const p = prompt('m'.repeat(1e6), 'p'.repeat(1e6));"
                            "document.title = 'answer ' + p.length</script></body></html>");
    if (path == QLatin1String("/long-links")) {
      // Addresses of exactly 70, 71 and 100 characters.
      QStringList hrefs;
      for (int length : {70, 71, 100}) {
        const QString start = Url(QStringLiteral("/x"));
        hrefs << start + QString(length - start.size(), QLatin1Char('a'));
      }
      return QStringLiteral("<html><head><title>Long</title></head>") + body + Links(hrefs) +
             QStringLiteral("</body></html>");
    }
    return QStringLiteral("<html><head><title>Other</title></head>") + body + QStringLiteral("%1</body></html>").arg(path);
  }

  static void reply(QTcpSocket* socket, const char* status, const char* headers, const QString& body) {
    const QByteArray content = body.toUtf8();
    socket->write(QByteArray("HTTP/1.0 ") + status + "\r\n" + headers + "Content-Length: " +
                  QByteArray::number(content.size()) + "\r\nConnection: close\r\n\r\n" + content);
    socket->disconnectFromHost();
  }

  QHash<QTcpSocket*, QByteArray> myRequests;
  QList<QPointer<QTcpSocket>> myHeld;
};

// A certificate for 127.0.0.1 that nobody vouches for.
const char kSelfSignedCertificate[] = R"(-----BEGIN CERTIFICATE-----
MIIBkDCCATagAwIBAgIUfj2HNS/k//X2fm62eGKXoRX/mewwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxMjE2Mjk0NFoYDzIxMjYxMTE4
MTYyOTQ0WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAAToqbs6DQCyppB0fnnPnVyw6NBj2UtHEy8v0IBkTbCCrIqFw0eaYuTo
K3lUM8FUQKnlzVjcf2Y1dg0xvzSb4+Y9o2QwYjAdBgNVHQ4EFgQUPegQSTd9PaPl
qTXp8i8jmTKHcPMwHwYDVR0jBBgwFoAUPegQSTd9PaPlqTXp8i8jmTKHcPMwDwYD
VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0gAMEUC
IAmLaN2kPDhnLDD4XCa2/8lSEXMjrqBzbJIvqpaR9mlsAiEAj7PC1l3lW/T++0+W
Ds5pSAY+bklyiZzbHRL3L4+FqgA=
-----END CERTIFICATE-----
)";
const char kSelfSignedKey[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgqz2ti1C6pa5tS+px
M3htdXoCH1bBQdH3QYt9gIniawGhRANCAAToqbs6DQCyppB0fnnPnVyw6NBj2UtH
Ey8v0IBkTbCCrIqFw0eaYuToK3lUM8FUQKnlzVjcf2Y1dg0xvzSb4+Y9
-----END PRIVATE KEY-----
)";

// What a test saw of a dialog that a page asked for.
struct SeenDialog {
  Qt::WindowModality modality = Qt::NonModal;
  QWidget* over = nullptr;  // the window it was shown over
  QString title;
  QString message;
  QString proposed;  // a prompt's text as the dialog first showed it
  bool offersToPrevent = false;
};

// Answers every dialog that comes up while it lives: records it, then lets act answer it (by
// default it is accepted). Runs from a timer, so it answers from within the dialog's own wait.
class DialogAnswerer : public QObject {
 public:
  using Act = std::function<void(QDialog* dialog, int index)>;
  explicit DialogAnswerer(Act act = {}) : myAct(std::move(act)) {
    myTimer.callOnTimeout(this, [this] { answer(); });
    myTimer.start(10);
  }

  QList<SeenDialog> seen;

  static QLineEdit* answerField(QDialog* dialog) { return dialog->findChild<QLineEdit*>(QStringLiteral("Answer")); }
  static QCheckBox* preventBox(QDialog* dialog) {
    return dialog->findChild<QCheckBox*>(QStringLiteral("PreventDialogs"));
  }

 private:
  void answer() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
      auto* dialog = qobject_cast<QDialog*>(window);
      if (!dialog || !dialog->isVisible() || myAnswered.contains(dialog))
        continue;
      myAnswered << dialog;
      SeenDialog info;
      info.modality = dialog->windowModality();
      info.over = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
      info.title = dialog->windowTitle();
      if (auto* message = dialog->findChild<QLabel*>(QStringLiteral("Message")))
        info.message = message->text();
      if (QLineEdit* field = answerField(dialog))
        info.proposed = field->text();
      info.offersToPrevent = preventBox(dialog) && preventBox(dialog)->isVisibleTo(dialog);
      seen << info;
      if (myAct)
        myAct(dialog, int(seen.size()) - 1);
      else
        dialog->accept();
    }
  }

  Act myAct;
  QTimer myTimer;
  QList<QPointer<QDialog>> myAnswered;
};

bool webEngineLoaded() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly))
    return false;
  return maps.readAll().contains("libQt6WebEngineCore");
}

// The child of quitWhileAPageAsks: the browser loads a page that asks forever; once its dialog
// is up, a key goes to the Debug Console and Ctrl+Q to the dialog, as the user would press them.
void scenarios(const QString& name) {
  if (name != QLatin1String("quit while a page asks"))
    return;
  // Held by statics: the quit ends the process with these still alive, and a leak checker
  // should not count them.
  static TestSite* const site = new TestSite;
  class MVDebugBrowser* browser = MVDebugBrowser();
  browser->Show();
  browser->Control<QLineEdit>(QStringLiteral("URLField"))->setText(site->Url("/asks-forever"));
  browser->StartLoadingURL();

  static int consoleKeys = 0;
  struct ConsoleKeys : QObject {
    bool eventFilter(QObject* watched, QEvent* event) override {
      auto* widget = qobject_cast<QWidget*>(watched);
      if (event->type() == QEvent::KeyPress && widget && widget->window() == MainDebugWindow())
        ++consoleKeys;
      return false;
    }
  };
  static ConsoleKeys* const keys = new ConsoleKeys;
  qApp->installEventFilter(keys);

  static QTimer* const poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [browser] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QDialog*>(window);
      if (!dialog || !dialog->isVisible() || qobject_cast<Window*>(dialog))
        continue;
      poll->stop();
      const bool windowModal = dialog->windowModality() == Qt::WindowModal && dialog->parentWidget() &&
                               dialog->parentWidget()->window() == browser;
      TestSupport::say(windowModal ? QStringLiteral("page dialog, window-modal over the browser")
                                   : QStringLiteral("page dialog, modality %1").arg(int(dialog->windowModality())));
      QTest::keyClick(MainDebugWindow()->windowHandle(), Qt::Key_A);
      TestSupport::say(consoleKeys > 0 ? QStringLiteral("the console took a key")
                                       : QStringLiteral("the console was blocked"));
      QTest::keyClick(dialog->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
      return;
    }
  });
  poll->start(20);
  QTimer::singleShot(30000, [] {
    TestSupport::say(QStringLiteral("still running"));
    QCoreApplication::exit(3);
  });
}

}  // namespace

class DebugBrowserTest : public QObject {
  Q_OBJECT

 private:
  TestSite* site = nullptr;
  QPointer<class MVDebugBrowser> browser;
  QStringList events;  // the viewer's events of the current test, in order

  QLineEdit* urlField() const { return browser->Control<QLineEdit>(QStringLiteral("URLField")); }
  QPushButton* button(const char* name) const { return browser->Control<QPushButton>(QLatin1String(name)); }
  Listbox* list() const { return browser->Control<Listbox>(QStringLiteral("MainListBox")); }
  HTMLViewer* viewer() const { return browser->Control<HTMLViewer>(QStringLiteral("HTMLViewer1")); }
  QProgressBar* progressBar() const { return browser->Control<QProgressBar>(QStringLiteral("ProgressBar1")); }
  QLabel* systemMessage() const { return browser->Control<QLabel>(QStringLiteral("SystemMessage")); }

  QStringList listRows() const {
    QStringList rows;
    for (int row = 0; row < list()->ListCount(); ++row)
      rows << list()->Cell(row, 0);
    return rows;
  }

  // The widget of the engine that takes the mouse.
  QWidget* pageInput() const {
    QWidget* input = viewer()->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    while (input && input->focusProxy())
      input = input->focusProxy();
    return input;
  }

  void type(const QString& text) {
    urlField()->setText(text);
    QTest::keyClick(urlField(), Qt::Key_Return);
  }

  // Loads an address as typed and waits until it has been shown.
  void visit(const QString& url) {
    const int before = int(browser->myURLHistory.size());
    const int completes = int(events.count(QStringLiteral("complete:") + url));
    type(url);
    QTRY_COMPARE_WITH_TIMEOUT(browser->myURLHistory.size(), before + 1, kEngineWait);
    QCOMPARE(browser->myURLHistory.last(), url);
    QTRY_COMPARE_WITH_TIMEOUT(events.count(QStringLiteral("complete:") + url), completes + 1, kEngineWait);
  }

  // Points at the n-th link until the engine tells its address: a page takes input only once
  // the engine has laid it out, and a move before that is lost.
  void pointAtLink(int index) {
    int nudge = 0;
    QTRY_VERIFY_WITH_TIMEOUT(
        (QTest::mouseMove(pageInput(), QPoint(20 + ++nudge % 2, 100 * index + 50)), !systemMessage()->text().isEmpty()),
        kEngineWait);
  }

  void clickLink(int index) {
    pointAtLink(index);
    QTest::mouseClick(pageInput(), Qt::LeftButton, {}, QPoint(20, 100 * index + 50));
  }

 private Q_SLOTS:
  void initTestCase() {
    site = new TestSite;
    // The application object exists; no browser window does yet, so no engine either.
    if (QFile::exists(QStringLiteral("/proc/self/maps")))
      QVERIFY(!webEngineLoaded());
  }

  void init() {
    browser = MVDebugBrowser();
    QVERIFY(browser);
    QVERIFY(viewer()->EngineError().isEmpty());
    events.clear();
    connect(viewer(), &HTMLViewer::DocumentBegin, this, [this](const QString& a) { events << "begin:" + a; });
    connect(viewer(), &HTMLViewer::DocumentComplete, this, [this](const QString& a) { events << "complete:" + a; });
    browser->Show();
    QVERIFY(QTest::qWaitForWindowExposed(browser));
  }

  void cleanup() {
    delete browser;
    site->ReleaseSlow();
  }

  void cleanupTestCase() { delete site; }

  void engineStartsWithTheWindow() {
    if (!QFile::exists(QStringLiteral("/proc/self/maps")))
      QSKIP("needs /proc/self/maps");
    QVERIFY(webEngineLoaded());
  }

  void atCreation() {
    QCOMPARE(MVDebugBrowser(), browser.data());
    QCOMPARE(browser->windowTitle(), QStringLiteral("Debug Browser"));
    QCOMPARE(browser->size(), QSize(733, 480));
    QCOMPARE(browser->myCurrentHistoryIndex, -1);
    QVERIFY(browser->myURLHistory.isEmpty());
    QVERIFY(!button("BackButton")->isEnabled());
    QVERIFY(!button("ForwardButton")->isEnabled());
    QCOMPARE(button("BevelButton3")->text(), QStringLiteral("Load"));
    QVERIFY(urlField()->text().isEmpty());
    QCOMPARE(list()->ListCount(), 0);
    QVERIFY(systemMessage()->text().isEmpty());
    QCOMPARE(progressBar()->maximum(), 100);
    QCOMPARE(progressBar()->value(), 0);
  }

  void layoutFollowsTheWindow() {
    const QSize fieldBefore = urlField()->size();
    const QSize pageBefore = viewer()->size();
    browser->resize(900, 600);
    QCOMPARE(urlField()->size(), fieldBefore + QSize(900 - 733, 0));
    QCOMPARE(viewer()->size(), pageBefore + QSize(900 - 733, 600 - 480));
    const QRect listArea = list()->geometry();
    QCOMPARE(listArea.height(), 84);
    QCOMPARE(listArea.width(), 900);
    QVERIFY(listArea.top() > urlField()->geometry().bottom());
    QCOMPARE(viewer()->geometry().top(), listArea.bottom() + 1);
    QCOMPARE(viewer()->width(), 900);
    QVERIFY(viewer()->geometry().bottom() < progressBar()->geometry().top());
    QVERIFY(progressBar()->geometry().left() < systemMessage()->geometry().left());
    QCOMPARE(systemMessage()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(systemMessage()->palette().color(QPalette::WindowText), QColor(0x3F, 0x3F, 0x3F));
  }

  void prefixRule_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::newRow("host and path") << site->HostAndPath("/two") << site->Url("/two");
    QTest::newRow("http as typed") << site->Url("/two") << site->Url("/two");
    QTest::newRow("https as typed") << QStringLiteral("https://127.0.0.1:1/") << QStringLiteral("https://127.0.0.1:1/");
    QTest::newRow("another scheme gets the prefix") << QStringLiteral("ftp://x") << QStringLiteral("http://ftp://x");
    QTest::newRow("empty text") << QString() << QStringLiteral("http://");
    // The system's string equality counts letter case.
    QTest::newRow("upper-case scheme") << QStringLiteral("HTTP://x") << QStringLiteral("http://HTTP://x");
  }
  void prefixRule() {
    QFETCH(QString, typed);
    QFETCH(QString, field);
    type(typed);
    QCOMPARE(urlField()->text(), field);
  }

  void typedAddressWithoutSchemeLoads() {
    type(site->HostAndPath("/two"));
    QTRY_COMPARE_WITH_TIMEOUT(browser->windowTitle(), QStringLiteral("Debug Browser : Two"), kEngineWait);
    QCOMPARE(browser->myURLHistory, QStringList{site->Url("/two")});
    QCOMPARE(listRows(), QStringList{site->Url("/two")});
  }

  void loadButtonLoadsTheField() {
    urlField()->setText(site->HostAndPath("/three"));
    QTest::mouseClick(button("BevelButton3"), Qt::LeftButton);
    QCOMPARE(urlField()->text(), site->Url("/three"));
    QTRY_COMPARE_WITH_TIMEOUT(browser->windowTitle(), QStringLiteral("Debug Browser : Three"), kEngineWait);
  }

  void arrowsAfterFirstAndSecondPage() {
    visit(site->Url("/"));
    QCOMPARE(browser->myCurrentHistoryIndex, 0);
    QVERIFY(!button("BackButton")->isEnabled());
    QVERIFY(!button("ForwardButton")->isEnabled());
    visit(site->Url("/two"));
    QCOMPARE(browser->myCurrentHistoryIndex, 1);
    QVERIFY(button("BackButton")->isEnabled());
    QVERIFY(!button("ForwardButton")->isEnabled());
  }

  // A link, a redirect and a reload of the page shown each make one document, reported once,
  // before its completion; a move within the page makes none.
  void everyDocumentBeginsOnce() {
    visit(site->Url("/"));
    clickLink(0);  // to /two
    QTRY_COMPARE_WITH_TIMEOUT(events.count(QStringLiteral("complete:") + site->Url("/two")), 1, kEngineWait);
    clickLink(0);  // #down, within /two
    visit(site->Url("/three"));
    type(site->Url("/redirect"));  // to /two
    QTRY_COMPARE_WITH_TIMEOUT(events.count(QStringLiteral("complete:") + site->Url("/two")), 2, kEngineWait);
    type(site->Url("/two"));  // the page already shown
    QTRY_COMPARE_WITH_TIMEOUT(events.count(QStringLiteral("complete:") + site->Url("/two")), 3, kEngineWait);

    const QStringList expected = {
        "begin:" + site->Url("/"),      "complete:" + site->Url("/"),      "begin:" + site->Url("/two"),
        "complete:" + site->Url("/two"), "begin:" + site->Url("/three"),  "complete:" + site->Url("/three"),
        "begin:" + site->Url("/two"),   "complete:" + site->Url("/two"),   "begin:" + site->Url("/two"),
        "complete:" + site->Url("/two")};
    QCOMPARE(events, expected);
    const QStringList history = {site->Url("/"), site->Url("/two"), site->Url("/three"), site->Url("/two"),
                                 site->Url("/two")};
    QCOMPARE(browser->myURLHistory, history);
    QCOMPARE(listRows(), QStringList(history.rbegin(), history.rend()));
    QCOMPARE(browser->myCurrentHistoryIndex, 4);
    QCOMPARE(urlField()->text(), site->Url("/two"));
  }

  void backThenForward() {
    visit(site->Url("/"));
    visit(site->Url("/two"));

    QTest::mouseClick(button("BackButton"), Qt::LeftButton);
    QCOMPARE(urlField()->text(), site->Url("/"));
    QTRY_COMPARE_WITH_TIMEOUT(browser->myURLHistory.size(), 3, kEngineWait);
    // The page "<" loaded is a new entry; the index ends one below the last.
    QCOMPARE(browser->myURLHistory, (QStringList{site->Url("/"), site->Url("/two"), site->Url("/")}));
    QCOMPARE(browser->myCurrentHistoryIndex, 1);
    QVERIFY(button("BackButton")->isEnabled());
    QVERIFY(button("ForwardButton")->isEnabled());

    // ">" loads the entry at the last index: the page "<" just loaded.
    QTest::mouseClick(button("ForwardButton"), Qt::LeftButton);
    QCOMPARE(urlField()->text(), site->Url("/"));
    QTRY_COMPARE_WITH_TIMEOUT(browser->myURLHistory.size(), 4, kEngineWait);
    QCOMPARE(browser->myURLHistory.last(), site->Url("/"));
    QCOMPARE(browser->myCurrentHistoryIndex, 3);
    QVERIFY(!button("ForwardButton")->isEnabled());
    QVERIFY(button("BackButton")->isEnabled());
  }

  void backIsDisabledAtIndexZero() {
    visit(site->Url("/"));
    visit(site->Url("/two"));
    browser->myCurrentHistoryIndex = 0;
    browser->UpdateVisuals();
    QVERIFY(!button("BackButton")->isEnabled());
    QVERIFY(button("ForwardButton")->isEnabled());
  }

  void listClickLoadsItsRow_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("path");
    QTest::newRow("an older page") << 1 << QStringLiteral("/");
    QTest::newRow("the page shown") << 0 << QStringLiteral("/two");
  }
  void listClickLoadsItsRow() {
    QFETCH(int, row);
    QFETCH(QString, path);
    visit(site->Url("/"));
    visit(site->Url("/two"));
    QTRY_COMPARE(list()->model()->rowCount(), 2);

    const QRect cell = list()->visualRect(list()->model()->index(row, 0));
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(urlField()->text(), site->Url(path));
    QCOMPARE(browser->myCurrentHistoryIndex, 1);  // not moved by the click itself
    QTRY_COMPARE_WITH_TIMEOUT(events.count(QStringLiteral("complete:") + site->Url(path)), 2, kEngineWait);
    QCOMPARE(listRows(), (QStringList{site->Url(path), site->Url("/two"), site->Url("/")}));
    QCOMPARE(browser->myURLHistory.size(), 3);
    QCOMPARE(browser->myCurrentHistoryIndex, 2);
  }

  void rowsAreStripedByPosition() {
    visit(site->Url("/"));
    visit(site->Url("/two"));
    visit(site->Url("/three"));
    QTRY_COMPARE(list()->model()->rowCount(), 3);
    for (int row = 0; row < 3; ++row)
      QCOMPARE(list()->CellBackgroundPaint(list()->model()->index(row, 0)),
               row % 2 == 1 ? QColor(0xE1, 0xEB, 0xFF) : QColor(0xFF, 0xFF, 0xFF));
  }

  void progressWhileLoading() {
    type(site->Url("/slow"));
    // The head has arrived and the page holds: the document has begun and is not complete.
    QTRY_COMPARE_WITH_TIMEOUT(browser->myURLHistory, QStringList{site->Url("/slow")}, kEngineWait);
    QTRY_COMPARE_WITH_TIMEOUT(site->HeldCount(), 1, kEngineWait);
    QVERIFY(progressBar()->isVisible());
    QCOMPARE(progressBar()->maximum(), 100);
    QVERIFY(progressBar()->value() >= 0 && progressBar()->value() < 100);
    QVERIFY(!events.contains(QStringLiteral("complete:") + site->Url("/slow")));

    site->ReleaseSlow();
    QTRY_VERIFY_WITH_TIMEOUT(!progressBar()->isVisible(), kEngineWait);
    QCOMPARE(events.last(), QStringLiteral("complete:") + site->Url("/slow"));
  }

  // This engine always tells its progress; a viewer that cannot tell reports -1.
  void unknownProgressShowsABusyBar() {
    progressBar()->hide();
    Q_EMIT viewer()->DocumentProgressChanged(site->Url("/"), -1);
    QVERIFY(progressBar()->isVisible());
    QCOMPARE(progressBar()->maximum(), 0);
    Q_EMIT viewer()->DocumentProgressChanged(site->Url("/"), 40);
    QCOMPARE(progressBar()->maximum(), 100);
    QCOMPARE(progressBar()->value(), 40);
  }

  void statusLineCutsLongTexts_data() {
    QTest::addColumn<int>("link");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("cut");
    QTest::newRow("70 characters shown whole") << 0 << 70 << false;
    QTest::newRow("71 characters cut to 70 and ...") << 1 << 71 << true;
    QTest::newRow("100 characters cut to 70 and ...") << 2 << 100 << true;
  }
  void statusLineCutsLongTexts() {
    QFETCH(int, link);
    QFETCH(int, length);
    QFETCH(bool, cut);
    visit(site->Url("/long-links"));
    const QString start = site->Url("/x");
    const QString address = start + QString(length - start.size(), QLatin1Char('a'));

    pointAtLink(link);
    QCOMPARE(systemMessage()->text(), cut ? address.left(70) + QStringLiteral("...") : address);

    // Off the link, the engine's status text is empty again.
    QTest::mouseMove(pageInput(), QPoint(20, 450));
    QTRY_VERIFY_WITH_TIMEOUT(systemMessage()->text().isEmpty(), kEngineWait);
  }

  void secureAndInsecurePages() {
    // No certificate the engine trusts is at hand here: the secure report is given to the
    // window as the viewer gives it.
    Q_EMIT viewer()->SecurityChanged(true);
    QCOMPARE(systemMessage()->text(), QStringLiteral("Secure page."));
    // A plain http page reports itself not secure, which clears the line.
    visit(site->Url("/two"));
    QVERIFY(systemMessage()->text().isEmpty());
  }

  // The engine refuses the certificate and shows its error page at the https address: a
  // document begins, and it is never reported secure.
  void certificateErrorIsNotSecure() {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(QByteArray(kSelfSignedCertificate)));
    tls.setPrivateKey(QSslKey(QByteArray(kSelfSignedKey), QSsl::Ec));
    QVERIFY(!tls.localCertificate().isNull());
    QVERIFY(!tls.privateKey().isNull());
    QSslServer server;
    server.setSslConfiguration(tls);
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QSignalSpy security(viewer(), &HTMLViewer::SecurityChanged);

    const QString url = QStringLiteral("https://127.0.0.1:%1/").arg(server.serverPort());
    type(url);
    QTRY_COMPARE_WITH_TIMEOUT(events.count(QStringLiteral("complete:") + url), 1, kEngineWait);
    QCOMPARE(events.count(QStringLiteral("begin:") + url), 1);
    QVERIFY(!security.isEmpty());
    for (const QList<QVariant>& report : std::as_const(security))
      QCOMPARE(report.at(0).toBool(), false);
    QVERIFY(systemMessage()->text() != QStringLiteral("Secure page."));
  }

  void windowTitleFromThePage_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("titled") << QStringLiteral("/two") << QStringLiteral("Debug Browser : Two");
    QTest::newRow("empty title") << QStringLiteral("/empty-title") << QStringLiteral("Debug Browser : ");
    QTest::newRow("no title element") << QStringLiteral("/no-title") << QStringLiteral("Debug Browser : ");
  }
  void windowTitleFromThePage() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    // A titled page first, so that an untitled one has a title to replace.
    visit(site->Url("/three"));
    QTRY_COMPARE_WITH_TIMEOUT(browser->windowTitle(), QStringLiteral("Debug Browser : Three"), kEngineWait);
    visit(site->Url(path));
    QTRY_COMPARE_WITH_TIMEOUT(browser->windowTitle(), title, kEngineWait);
  }

  // A page that replaces itself before the user does anything: both documents began, both are
  // recorded, and the field, the list and the index follow the second.
  void clientSideRedirectsAreRecorded_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("meta refresh") << QStringLiteral("/meta-refresh");
    QTest::newRow("location.replace in the head") << QStringLiteral("/location-replace");
    QTest::newRow("location.href set in the head") << QStringLiteral("/location-href");
  }
  void clientSideRedirectsAreRecorded() {
    QFETCH(QString, path);
    type(site->Url(path));
    QTRY_COMPARE_WITH_TIMEOUT(events.count(QStringLiteral("complete:") + site->Url("/three")), 1, kEngineWait);
    QTRY_COMPARE_WITH_TIMEOUT(browser->windowTitle(), QStringLiteral("Debug Browser : Three"), kEngineWait);
    const QStringList history{site->Url(path), site->Url("/three")};
    QCOMPARE(browser->myURLHistory, history);
    QCOMPARE(listRows(), QStringList(history.rbegin(), history.rend()));
    QCOMPARE(browser->myCurrentHistoryIndex, 1);
    QCOMPARE(urlField()->text(), site->Url("/three"));
    QCOMPARE(events.count(QStringLiteral("begin:") + site->Url("/three")), 1);
  }

  // The page's own way back restores a document whose title the engine already knew: the
  // window still shows the title once the document has it.
  void titleAfterThePagesOwnBack() {
    visit(site->Url("/late-title"));
    QTRY_COMPARE_WITH_TIMEOUT(browser->windowTitle(), QStringLiteral("Debug Browser : Late"), kEngineWait);
    type(site->Url("/goes-back"));
    QTRY_COMPARE_WITH_TIMEOUT(browser->myURLHistory.size(), 3, kEngineWait);
    QCOMPARE(browser->myURLHistory.last(), site->Url("/late-title"));
    QTRY_COMPARE_WITH_TIMEOUT(events.count(QStringLiteral("complete:") + site->Url("/late-title")), 2, kEngineWait);
    QTRY_COMPARE_WITH_TIMEOUT(browser->windowTitle(), QStringLiteral("Debug Browser : Late"), 5000);
  }

  // A title of 17 million characters: the window title, which X11 refuses beyond 16 MB, stays
  // short, and so does what the engine hands over.
  void hugeTitleIsShownBounded() {
    QSignalSpy titles(viewer(), &HTMLViewer::TitleChanged);
    visit(site->Url("/huge-title"));
    QTRY_VERIFY_WITH_TIMEOUT(browser->windowTitle().startsWith(QStringLiteral("Debug Browser : TTTT")), kEngineWait);
    QCOMPARE(browser->windowTitle(), ShownText::ForTitle(QStringLiteral("Debug Browser : ") +
                                                         QString(ShownText::kTitleLength, QLatin1Char('T'))));
    for (const QList<QVariant>& title : std::as_const(titles))
      QVERIFY2(title.at(0).toString().size() <= 4096, qPrintable(QString::number(title.at(0).toString().size())));
  }

  // A page's dialog holds up the browser only: a key reaches another window while it waits.
  void pageDialogBlocksOnlyTheBrowser() {
    QLineEdit elsewhere;
    elsewhere.show();
    QVERIFY(QTest::qWaitForWindowExposed(&elsewhere));
    DialogAnswerer answerer([&](QDialog* dialog, int) {
      // Through the window system, which drops input to a window that a modal one blocks.
      QTest::keyClick(elsewhere.windowHandle(), Qt::Key_A);
      dialog->accept();
    });
    visit(site->Url("/ask-alert"));
    QTRY_COMPARE_WITH_TIMEOUT(browser->windowTitle(), QStringLiteral("Debug Browser : answer undefined"), kEngineWait);
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen.at(0).modality, Qt::WindowModal);
    QCOMPARE(answerer.seen.at(0).over, browser.data());
    QCOMPARE(answerer.seen.at(0).message, QStringLiteral("question"));
    QVERIFY(!answerer.seen.at(0).offersToPrevent);
    QCOMPARE(elsewhere.text(), QStringLiteral("a"));
  }

  void pageDialogAnswers_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("answer");
    QTest::newRow("alert") << "alert" << true << QString() << "undefined";
    QTest::newRow("alert dismissed") << "alert" << false << QString() << "undefined";
    QTest::newRow("confirm accepted") << "confirm" << true << QString() << "true";
    QTest::newRow("confirm refused") << "confirm" << false << QString() << "false";
    QTest::newRow("prompt with its proposal") << "prompt" << true << QString() << "\"proposed\"";
    QTest::newRow("prompt with a typed text") << "prompt" << true << "typed" << "\"typed\"";
    QTest::newRow("prompt emptied") << "prompt" << true << "" << "\"\"";
    QTest::newRow("prompt refused") << "prompt" << false << "typed" << "null";
  }
  void pageDialogAnswers() {
    QFETCH(QString, kind);
    QFETCH(bool, accept);
    QFETCH(QString, typed);
    QFETCH(QString, answer);
    DialogAnswerer answerer([&](QDialog* dialog, int) {
      if (QLineEdit* field = DialogAnswerer::answerField(dialog); field && !typed.isNull())
        field->setText(typed);
      accept ? dialog->accept() : dialog->reject();
    });
    visit(site->Url("/ask-" + kind));
    QTRY_COMPARE_WITH_TIMEOUT(browser->windowTitle(), "Debug Browser : answer " + answer, kEngineWait);
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen.at(0).message, QStringLiteral("question"));
    QCOMPARE(answerer.seen.at(0).proposed, kind == QLatin1String("prompt") ? QStringLiteral("proposed") : QString());
  }

  // From the second dialog on, the user may stop the page from asking; its further dialogs
  // are answered unseen (confirm and prompt refused) until the user loads an address again.
  void aPageThatKeepsAskingCanBeStopped() {
    const QString done = QStringLiteral("Debug Browser : done 100 false null");
    DialogAnswerer answerer([](QDialog* dialog, int) {
      if (QCheckBox* prevent = DialogAnswerer::preventBox(dialog))
        prevent->setChecked(true);
      dialog->accept();
    });
    visit(site->Url("/keeps-asking"));
    QTRY_COMPARE_WITH_TIMEOUT(browser->windowTitle(), done, kEngineWait);
    QCOMPARE(answerer.seen.size(), 2);
    QVERIFY(!answerer.seen.at(0).offersToPrevent);
    QVERIFY(answerer.seen.at(1).offersToPrevent);
    QCOMPARE(answerer.seen.at(1).message, QStringLiteral("alert 1"));

    browser->setWindowTitle(QString());
    visit(site->Url("/keeps-asking"));
    QTRY_COMPARE_WITH_TIMEOUT(browser->windowTitle(), done, kEngineWait);
    QCOMPARE(answerer.seen.size(), 4);
    QCOMPARE(answerer.seen.at(2).message, QStringLiteral("alert 0"));
  }

  // Texts of a million characters reach the dialog cut short; the page gets what was shown.
  void pageDialogTextsAreBounded() {
    DialogAnswerer answerer;
    visit(site->Url("/asks-at-length"));
    const QString answer = QStringLiteral("Debug Browser : answer %1").arg(ShownText::kLabelLength + 1);
    QTRY_COMPARE_WITH_TIMEOUT(browser->windowTitle(), answer, kEngineWait);
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen.at(0).message, ShownText::ForLabel(QString(1000000, QLatin1Char('m'))));
    QCOMPARE(answerer.seen.at(0).proposed, ShownText::ForLabel(QString(1000000, QLatin1Char('p'))));
    QVERIFY(answerer.seen.at(0).title.size() <= ShownText::kTitleLength + 1);
  }

  // A page's text may hold a NUL, which would end what a screen reader hears of it: the dialog
  // shows the text as it came and is heard past the NUL.
  void pageDialogIsHeardPastNul() {
    QString heard;
    DialogAnswerer answerer([&heard](QDialog* dialog, int) {
      if (auto* message = dialog->findChild<QLabel*>(QStringLiteral("Message")))
        heard = QAccessible::queryAccessibleInterface(message)->text(QAccessible::Name);
      dialog->accept();
    });
    visit(site->Url("/asks-with-nul"));
    QTRY_COMPARE_WITH_TIMEOUT(browser->windowTitle(), QStringLiteral("Debug Browser : answered"), kEngineWait);
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen.at(0).message, QStringLiteral("nul[") + QChar(0) + QStringLiteral("]after"));
    QCOMPARE(heard, QStringLiteral("nul[\u2400]after"));
  }

  // In a started application: while a page asks again and again, the Debug Console still
  // takes keys and the Quit command ends the application through its close path.
  void quitWhileAPageAsks() {
    const TestSupport::ChildRun run = TestSupport::runScenario(QStringLiteral("quit while a page asks"));
    const QStringList expected{QStringLiteral("page dialog, window-modal over the browser"),
                               QStringLiteral("the console took a key"), QStringLiteral("modal SendFeedback")};
    QCOMPARE(run.transcript, expected);
    QCOMPARE(run.exitCode, 0);
  }

  void closeHidesAndKeepsTheHistory() {
    visit(site->Url("/"));
    visit(site->Url("/two"));
    browser->Close();
    QVERIFY(browser);
    QVERIFY(!browser->isVisible());
    QCOMPARE(MVDebugBrowser(), browser.data());
    browser->Show();
    QCOMPARE(browser->myURLHistory, (QStringList{site->Url("/"), site->Url("/two")}));
    QCOMPARE(listRows(), (QStringList{site->Url("/two"), site->Url("/")}));
    QCOMPARE(urlField()->text(), site->Url("/two"));
  }
};

// Read only by sanitizer builds: the engine's own code (Chromium) frees some objects through a
// pointer of another size and keeps some for the life of the process; neither is ours.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libQt6WebEngineCore\nleak:libfontconfig\nleak:libQt6Gui\nleak:libglib\nleak:libudev\n";
}

VETRANO_SCENARIO_TEST_MAIN(DebugBrowserTest, scenarios)
#include "tst_debugbrowser.moc"
