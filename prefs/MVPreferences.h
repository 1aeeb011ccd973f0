#pragma once

#include "framework/Variant.h"

#include <QHash>
#include <QString>

// The preference keys of the whole system. Two of them really end in a carriage return.
inline const QString kPrefDebugMode = QStringLiteral("kPrefDebugMode");
inline const QString kPrefDebugPassiveURL = QStringLiteral("kPrefDebugPassiveURL\r");
inline const QString kPrefActiveListenPort = QStringLiteral("kPrefActiveListenPort\r");
inline const QString kPrefDebugPassiveSecret = QStringLiteral("kPrefDebugPassiveSecret");

// The key-value preference store. For now it lives in memory only.
class MVPreferences {
 public:
  MVPreferences() = default;
  virtual ~MVPreferences() = default;

  Variant GetProperty(const QString& key) const;
  void SetProperty(const QString& key, const Variant& value);
  void Constructor();
  bool HasProperty(const QString& key);
  void SetDefaultProperty(const QString& key, const Variant& value);

 private:
  QHash<QString, Variant> myProperties;
};
