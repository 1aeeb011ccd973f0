#pragma once

#include "TestSupport.h"

#include "framework/Dictionary.h"
#include "framework/FolderItem.h"
#include "prefs/MVPreferences.h"
#include "prefs/XMLDictionary.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

// The preferences file of a test run, as a later start of the application would read it.
namespace PreferencesFile {

inline QString path() { return TestSupport::configFolder() + QLatin1Char('/') + MVPreferences::kFileName; }

inline QByteArray bytes() {
  QFile file(path());
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The text stored under key in the file, or nothing when the file has no such key.
inline std::optional<QString> value(const QString& key) {
  auto entries = std::make_shared<Dictionary>();
  if (!XMLDictionary::LoadXML(entries, FolderItem(path())) || !entries->HasKey(key))
    return std::nullopt;
  return entries->Value(key).StringValue();
}

}  // namespace PreferencesFile

namespace WindowTestSupport {

// Runs the application's event loop from start until the application ends it (by Quit or down
// the crash path), closing whatever it shows modally on the way out; the loop's exit code.
inline int runUntilQuit(QObject* context, const std::function<void()>& start) {
  QTimer dismiss;
  QObject::connect(&dismiss, &QTimer::timeout, context, [] {
    if (QWidget* modal = QApplication::activeModalWidget())
      modal->close();
  });
  dismiss.start(50);
  QTimer::singleShot(0, context, start);
  QTimer::singleShot(20000, context, [] { QCoreApplication::exit(99); });
  return QCoreApplication::exec();
}

}  // namespace WindowTestSupport
