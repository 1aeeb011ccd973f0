#pragma once

#include "framework/Variant.h"

#include <QString>
#include <memory>

class Dictionary;

// The preference keys of the whole system. Some of them really end in a carriage return, and
// every reader and writer uses exactly these texts.
inline const QString kPrefDebugMode = QStringLiteral("kPrefDebugMode");
inline const QString kPrefDebugPassiveURL = QStringLiteral("kPrefDebugPassiveURL\r");
inline const QString kPrefActiveListenPort = QStringLiteral("kPrefActiveListenPort\r");
inline const QString kPrefDebugPassiveSecret = QStringLiteral("kPrefDebugPassiveSecret");
inline const QString kPrefUseGrowl = QStringLiteral("useGrowl");
// Window geometry: prefix + window postfix.
inline const QString kPrefWindowPositionPrefix = QStringLiteral("WindowPositionPrefix_");
inline const QString kPrefWindowSizePrefix = QStringLiteral("WindowSizePrefix_");
inline const QString kWindowPostfixMainDebug = QStringLiteral("vetrMainDebug");
inline const QString kWindowPostfixDataInspector = QStringLiteral("vetrDataInspectorWindow\r");

// The key-value preference store, mirrored to one property-list file in the preferences folder.
// GetProperty answers from memory; every other operation first merges the file into memory, and
// every write then writes the whole map back. Several store objects may share the file.
class MVPreferences {
 public:
  // What GetProperty answers for a key that is not there.
  static inline const QString kNotFound = QStringLiteral("- not found - ");
  // The file's name inside the preferences folder.
  static inline const QString kFileName = QStringLiteral("example.morvane.Vetrano.plist");

  MVPreferences();
  virtual ~MVPreferences();

  Variant GetProperty(const QString& key) const;
  // Sets the value in memory, even when reading or writing the file fails.
  void SetProperty(const QString& key, const Variant& value);
  // Loads the file; creates it (from memory) when it is missing or refused.
  void Constructor();
  bool Load();
  bool Save();
  bool HasProperty(const QString& key);
  void SetDefaultProperty(const QString& key, const Variant& value);

 private:
  std::shared_ptr<Dictionary> myProperties;
};
