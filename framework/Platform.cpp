/*
 * Each service first looks at its member of the one shared Hooks and, when it is set, calls it in
 * place of the desktop. MsgBox and ShowURL's fallback message both go through showMessage, which
 * cuts the text with ShownText before either path.
 */
#include "framework/Platform.h"

#include "framework/ShownText.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QStandardPaths>
#include <QUrl>

#ifdef Q_OS_UNIX
#include <syslog.h>
#endif

namespace Platform {

Hooks& hooks() {
  // Made on first call and shared by every caller, so a hook set once holds for every later call.
  static Hooks theHooks;
  return theHooks;
}

namespace {

void showMessage(const QString& text, bool selectable) {
  // Messages may carry what a server or an exception said: the box lays out what it shows.
  const QString shown = ShownText::ForLabel(text);
  if (hooks().msgBox) {
    hooks().msgBox(shown);
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), shown, QMessageBox::Ok,
                  QApplication::activeWindow());
  // Plain text, so markup in a server's message shows as written.
  box.setTextFormat(Qt::PlainText);
  if (selectable)
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  box.exec();
}

}  // namespace

void MsgBox(const QString& text) { showMessage(text, false); }

void Beep() {
  if (hooks().beep) {
    hooks().beep();
    return;
  }
  QApplication::beep();
}

void ShowURL(const QString& url) {
  // True from either means the address was handed over and nothing more is shown.
  const bool handedOver = hooks().showURL ? hooks().showURL(url) : QDesktopServices::openUrl(QUrl(url));
  if (handedOver)
    return;
  const bool mail = url.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
  showMessage((mail ? QStringLiteral("Sorry, no mail program could be started for this address.")
                    : QStringLiteral("Sorry, no web browser could be started for this address.")) +
                  QStringLiteral(" You can copy it from here:") + EndOfLine() + EndOfLine() + url,
              true);
}

void SystemLog(int level, const QString& text) {
  if (hooks().log) {
    hooks().log(level, text);
    return;
  }
#ifdef Q_OS_UNIX
  // Level 1 carries fatal reports; the others are less severe notices.
  const int priority = level <= 1 ? LOG_CRIT : LOG_NOTICE;
  // The text goes in as an argument to "%s", so percent signs in it are printed as they stand.
  syslog(LOG_USER | priority, "%s", text.toUtf8().constData());
#else
  qWarning("%s", qPrintable(text));
#endif
}

QString EndOfLine() {
#ifdef Q_OS_WIN
  return QStringLiteral("\r\n");
#else
  return QStringLiteral("\n");
#endif
}

QString PreferencesFolder() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  // Empty when the platform names no location or the folder cannot be made.
  if (folder.isEmpty() || !QDir().mkpath(folder))
    return {};
  return folder;
}

}  // namespace Platform
