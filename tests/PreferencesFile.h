#pragma once

#include "TestSupport.h"

#include "framework/Dictionary.h"
#include "framework/FolderItem.h"
#include "prefs/MVPreferences.h"
#include "prefs/XMLDictionary.h"

#include <QFile>
#include <memory>
#include <optional>

// The preferences file of a test run, as a later start of the application would read it.
namespace PreferencesFile {

inline QString path() { return TestSupport::configFolder() + QLatin1Char('/') + MVPreferences::kFileName; }

inline QByteArray bytes() {
  QFile file(path());
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every entry of the file, or nothing when it cannot be read.
inline std::shared_ptr<Dictionary> entries() {
  auto entries = std::make_shared<Dictionary>();
  if (!XMLDictionary::LoadXML(entries, FolderItem(path())))
    return nullptr;
  return entries;
}

// The text stored under key in the file, or nothing when the file has no such key.
inline std::optional<QString> value(const QString& key) {
  const std::shared_ptr<Dictionary> stored = entries();
  if (!stored || !stored->HasKey(key))
    return std::nullopt;
  return stored->Value(key).StringValue();
}

}  // namespace PreferencesFile
