#include "framework/HTMLViewer.h"

#include "framework/Application.h"
#include "framework/PageDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPluginLoader>
#include <QPointer>
#include <QVBoxLayout>

#if QT_CONFIG(opengl)
#include <QOpenGLContext>
QT_BEGIN_NAMESPACE
// Qt's context that all others share with; its public switch, Qt::AA_ShareOpenGLContexts, only
// works before the application object exists.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
QT_END_NAMESPACE
#endif

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

#if QT_CONFIG(opengl)
QOpenGLContext* theShareContext = nullptr;

void deleteShareContext() {
  if (qt_gl_global_share_context() == theShareContext)
    qt_gl_set_global_share_context(nullptr);
  delete theShareContext;
  theShareContext = nullptr;
}
#endif

// What the engine needs before its library is loaded.
void prepareEngine() {
#ifdef Q_OS_UNIX
  // Chromium will not run its sandbox as root, and as root (a container, CI) it cannot drop
  // the privileges the sandbox relies on anyway.
  if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
#if QT_CONFIG(opengl)
  // The engine hands its frames to the window through contexts shared with this one, and
  // expects the object even where OpenGL is missing (it then draws in software). Made here
  // rather than with Qt::AA_ShareOpenGLContexts, which would create it, and load the OpenGL
  // driver, at every launch.
  if (!qt_gl_global_share_context()) {
    theShareContext = new QOpenGLContext;
    theShareContext->create();
    qt_gl_set_global_share_context(theShareContext);
    qAddPostRoutine(deleteShareContext);
  }
#endif
}

// The engine plugin lies in plugins/ beside the executable or beside its folder (the tests').
HTMLEnginePlugin* loadEngine(QString* error) {
  static HTMLEnginePlugin* engine = nullptr;
  static QString loadError;
  static bool tried = false;
  if (!tried) {
    tried = true;
    const QString appDir = QCoreApplication::applicationDirPath();
    QString file;
    for (const QString& dir : {appDir + QStringLiteral("/plugins"), appDir + QStringLiteral("/../plugins")}) {
      const QString candidate = QDir(dir).filePath(QStringLiteral(VETRANO_HTMLENGINE_FILE));
      if (QFileInfo::exists(candidate)) {
        file = QDir::cleanPath(candidate);
        break;
      }
    }
    if (file.isEmpty()) {
      loadError = QStringLiteral("%1 was not found in %2/plugins.")
                      .arg(QStringLiteral(VETRANO_HTMLENGINE_FILE), QDir::toNativeSeparators(appDir));
    } else {
      prepareEngine();
      // Never unloaded: the engine's threads live until the application ends.
      auto* loader = new QPluginLoader(file, QCoreApplication::instance());
      engine = qobject_cast<HTMLEnginePlugin*>(loader->instance());
      if (!engine)
        loadError = loader->errorString();
    }
    if (!engine)
      qWarning("The web engine could not be started: %s", qPrintable(loadError));
  }
  *error = loadError;
  return engine;
}

}  // namespace

HTMLViewer::HTMLViewer(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (HTMLEnginePlugin* engine = loadEngine(&myEngineError)) {
    myEngine = engine->CreateView(this, this);
    myEngineWidget = myEngine->Widget();
    layout->addWidget(myEngineWidget);
    // The engine's pages must end while the application still runs.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &HTMLViewer::releaseEngine);
  } else {
    auto* message = new QLabel(QStringLiteral("The web engine could not be started: ") + myEngineError, this);
    message->setObjectName(QStringLiteral("EngineError"));
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    message->setTextFormat(Qt::PlainText);
    layout->addWidget(message);
  }
}

HTMLViewer::~HTMLViewer() { releaseEngine(); }

void HTMLViewer::releaseEngine() {
  delete myEngineWidget;
  myEngineWidget = nullptr;
  myEngine = nullptr;
}

void HTMLViewer::LoadURL(const QString& address) {
  // An address the user asks for: its pages may ask again.
  myDialogsShown = 0;
  myDialogsPrevented = false;
  if (myEngine)
    myEngine->LoadURL(address);
}

void HTMLViewer::EngineDocumentBegin(const QString& address) { Q_EMIT DocumentBegin(address); }

void HTMLViewer::EngineDocumentProgressChanged(const QString& address, int percent) {
  Q_EMIT DocumentProgressChanged(address, percent);
}

void HTMLViewer::EngineDocumentComplete(const QString& address) { Q_EMIT DocumentComplete(address); }

void HTMLViewer::EngineSecurityChanged(bool secure) { Q_EMIT SecurityChanged(secure); }

void HTMLViewer::EngineStatusChanged(const QString& text) { Q_EMIT StatusChanged(text); }

void HTMLViewer::EngineTitleChanged(const QString& title) { Q_EMIT TitleChanged(title); }

bool HTMLViewer::EngineDialog(HTMLEngineDialog kind, const QString& origin, const QString& message, QString* text) {
  // One dialog at a time keeps the nested waits from piling up; a page whose user said "no
  // more", or one that asks while the application quits, gets the answer of a user who said
  // nothing.
  const Application* app = Application::Current();
  if (myDialogUp || myDialogsPrevented || (app && app->IsQuitting()))
    return false;
  QPointer<PageDialog> dialog = new PageDialog(kind, origin, message, *text, myDialogsShown > 0, this);
  ++myDialogsShown;
  myDialogUp = true;
  const QPointer<HTMLViewer> self(this);
  // The page waits for the answer, so this waits too, in a loop that the application's quit
  // ends: closing the windows closes the dialog.
  const bool accepted = dialog->exec() == QDialog::Accepted;
  if (self)
    myDialogUp = false;
  if (!dialog)
    return false;
  dialog->deleteLater();
  if (!self)
    return false;
  if (dialog->PreventsMore())
    myDialogsPrevented = true;
  if (accepted)
    *text = dialog->Answer();
  return accepted;
}
