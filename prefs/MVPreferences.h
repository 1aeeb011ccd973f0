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
  // A file the store could not read is kept beside it under its name, this and a time stamp,
  // before a new file takes its place.
  static inline const QString kUnreadableSuffix = QStringLiteral(".unreadable-");

  MVPreferences();
  virtual ~MVPreferences();

  Variant GetProperty(const QString& key) const;
  // Sets the value in memory, even when reading or writing the file fails.
  void SetProperty(const QString& key, const Variant& value);
  // Loads the file; creates it (from memory) when it is missing or refused.
  void Constructor();
  bool Load();
  // When the last Load could not read the file that is there, that file is first kept aside
  // (the user is told where), so a write never destroys settings the store did not read. A file
  // that cannot be written is left as it was, and the user is told.
  bool Save();
  bool HasProperty(const QString& key);
  void SetDefaultProperty(const QString& key, const Variant& value);

 private:
  std::shared_ptr<Dictionary> myProperties;
  // The last Load met a file it could not read (refused, or an error part-way).
  bool myFileUnread = false;
  // The user has been told that a save failed, and no save has succeeded since.
  bool mySaveFailureTold = false;
};
