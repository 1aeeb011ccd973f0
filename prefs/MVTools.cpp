#include "prefs/MVTools.h"

#include "framework/TerminationSignals.h"
#include "framework/Text.h"
#include "framework/Window.h"
#include "prefs/MVPreferences.h"
#include "shell/App.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <utility>
#include <vector>

namespace MVTools {

namespace {

// How much of a window's top must lie on a screen for the user to reach its title bar.
constexpr int kTitleStrip = 20;

int theWriteInterval = kGeometryWriteInterval;

MVPreferences* store() {
  class App* app = App();
  return app ? app->GetPreferences() : nullptr;
}

// Each write syncs the whole preferences file to disk, a few milliseconds and at times tens of
// them; a drag raises dozens of events a second. Writes of one key are therefore spaced by the
// interval, and the last value of a drag is written when it is up.
class GeometryWriter : public QObject {
 public:
  explicit GeometryWriter(QObject* parent) : QObject(parent) {
    myTimer.setSingleShot(true);
    connect(&myTimer, &QTimer::timeout, this, [] { Application::Guarded([] { FlushPendingGeometry(); }); });
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            [] { Application::Guarded([] { FlushPendingGeometry(); }); });
    // A process told to end by a signal leaves no event loop: it ends where it stands.
    if (TerminationSignals* termination = TerminationSignals::Instance())
      connect(termination, &TerminationSignals::Terminating, this, [] { FlushPendingGeometry(); });
  }

  void save(MVPreferences* prefs, const QString& key, const QString& value) {
    for (auto& [pendingKey, pendingValue] : myPending) {
      if (pendingKey == key) {
        pendingValue = value;
        return;
      }
    }
    const auto last = myLastWrite.constFind(key);
    if (last != myLastWrite.cend() && !last->hasExpired(theWriteInterval)) {
      myPending.emplace_back(key, value);
      if (!myTimer.isActive())
        myTimer.start(theWriteInterval);
      return;
    }
    write(prefs, key, value);
  }

  void flush() {
    myTimer.stop();
    std::vector<std::pair<QString, QString>> pending;
    pending.swap(myPending);
    MVPreferences* prefs = store();
    if (!prefs)
      return;
    for (const auto& [key, value] : pending)
      write(prefs, key, value);
  }

  // What the store will hold for key once the pending writes are done.
  QString value(MVPreferences* prefs, const QString& key) const {
    for (const auto& [pendingKey, pendingValue] : myPending) {
      if (pendingKey == key)
        return pendingValue;
    }
    return prefs->GetProperty(key).StringValue();
  }

  int pendingCount() const { return int(myPending.size()); }

 private:
  void write(MVPreferences* prefs, const QString& key, const QString& value) {
    myLastWrite[key].start();
    // A window shown where it was saved reports that place again: nothing to write.
    if (prefs->GetProperty(key).StringValue() != value)
      prefs->SetProperty(key, value);
  }

  QTimer myTimer;
  std::vector<std::pair<QString, QString>> myPending;
  QHash<QString, QElapsedTimer> myLastWrite;
};

QPointer<GeometryWriter> theWriter;

GeometryWriter* writer() {
  if (!theWriter && QCoreApplication::instance())
    theWriter = new GeometryWriter(QCoreApplication::instance());
  return theWriter.data();
}

// What the store holds for key once the held-back writes are done; "" without a store.
QString savedValue(const QString& key) {
  MVPreferences* prefs = store();
  if (!prefs)
    return {};
  return theWriter ? theWriter->value(prefs, key) : prefs->GetProperty(key).StringValue();
}

void save(const QString& key, const QString& value) {
  MVPreferences* prefs = store();
  if (!prefs)
    return;
  if (GeometryWriter* w = writer())
    w->save(prefs, key, value);
  else
    prefs->SetProperty(key, value);
}

// The n-th ","-separated field of a saved value as a number: 0 where no number stands.
int field(const QString& text, int n) { return Text::IntegerOf(Text::Val(text.section(u',', n, n))); }

QString pair(int a, int b) { return QString::number(a) + QLatin1Char(',') + QString::number(b); }

bool isResizable(const Window* w) {
  return w->minimumSize() != w->maximumSize() && !w->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint);
}

// Whether the title bar of a window at topLeft would lie on one of the attached screens.
bool onSomeScreen(const Window* w, const QPoint& topLeft) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (screens.isEmpty())
    return true;
  const QRect titleStrip(topLeft, QSize(qMax(1, w->frameGeometry().width()), kTitleStrip));
  for (const QScreen* screen : screens) {
    if (screen->geometry().intersects(titleStrip))
      return true;
  }
  return false;
}

// The largest size a window may take on the screen it is on, less its frame once that is known.
// A saved size beyond it (a hand edit, a screen since replaced by a smaller one) would cost
// pixels nobody sees, a backing store of gigabytes, and edges the user cannot reach.
QSize screenRoom(const Window* w) {
  const QScreen* screen = QGuiApplication::screenAt(w->frameGeometry().topLeft());
  if (!screen)
    screen = w->screen();
  if (!screen)
    return {};
  return screen->availableGeometry().size() - (w->frameGeometry().size() - w->size());
}

}  // namespace

void SetWindowPositionBasedOnPostfix(Window* w, const QString& postfix) {
  if (!w)
    return;
  const QString saved = savedValue(kPrefWindowPositionPrefix + postfix);
  if (saved.isEmpty())
    return;
  const QPoint topLeft(field(saved, 0), field(saved, 1));
  if (topLeft.x() == 0 || topLeft.y() == 0)
    return;
  // A place on a screen that is no longer attached would leave the window out of reach.
  if (!onSomeScreen(w, topLeft))
    return;
  w->move(topLeft);
}

void SetWindowSizeBasedOnPostfix(Window* w, const QString& postfix) {
  if (!w || !isResizable(w))
    return;
  const QString saved = savedValue(kPrefWindowSizePrefix + postfix);
  if (saved.isEmpty())
    return;
  int width = field(saved, 0);
  int height = field(saved, 1);
  if (width == 0 && height == 0) {
    // Nothing saved: the store's not-found text reads as 0,0. Raised to the minimum it would open
    // the window at a size that cuts its controls; the size its layout gives it is the one meant.
    width = w->width();
    height = w->height();
  }
  if (width < w->minimumWidth())
    width = w->minimumWidth();
  if (height < w->minimumHeight())
    height = w->minimumHeight();
  const QSize room = screenRoom(w);
  if (!room.isEmpty()) {
    width = qMin(width, room.width());
    height = qMin(height, room.height());
  }
  if (width != 0 && height != 0)
    w->resize(width, height);
}

// The move and resize events that come while a window is first shown only repeat where it was
// laid out or put back; no user moved it.
void SaveWindowPositionBasedOnPostfix(Window* w, const QString& postfix) {
  if (w && w->isVisible())
    save(kPrefWindowPositionPrefix + postfix, pair(w->x(), w->y()));
}

void SaveWindowSizeBasedOnPostfix(Window* w, const QString& postfix) {
  if (w && w->isVisible())
    save(kPrefWindowSizePrefix + postfix, pair(w->width(), w->height()));
}

void SetGeometryWriteInterval(int ms) { theWriteInterval = ms; }

void FlushPendingGeometry() {
  if (theWriter)
    theWriter->flush();
}

int PendingGeometryCount() { return theWriter ? theWriter->pendingCount() : 0; }

}  // namespace MVTools
