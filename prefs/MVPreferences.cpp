#include "prefs/MVPreferences.h"

Variant MVPreferences::GetProperty(const QString& key) const {
  const auto it = myProperties.constFind(key);
  return it == myProperties.constEnd() ? Variant(QStringLiteral("- not found - ")) : *it;
}

void MVPreferences::SetProperty(const QString& key, const Variant& value) {
  myProperties.insert(key, value);
}

void MVPreferences::Constructor() {}

bool MVPreferences::HasProperty(const QString& key) { return myProperties.contains(key); }

void MVPreferences::SetDefaultProperty(const QString& key, const Variant& value) {
  if (!HasProperty(key))
    SetProperty(key, value);
}
