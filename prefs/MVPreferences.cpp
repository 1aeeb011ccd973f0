#include "prefs/MVPreferences.h"

#include "framework/Dictionary.h"
#include "framework/FolderItem.h"
#include "framework/Platform.h"
#include "framework/RuntimeException.h"
#include "prefs/MVGlobals.h"
#include "prefs/XMLDictionary.h"

#include <new>
#include <optional>

namespace {

// The preferences file, or nothing after the user has been told why there is none.
std::optional<FolderItem> preferencesFile() {
  const FolderItem folder(Platform::PreferencesFolder());
  if (folder.IsNil()) {
    Platform::MsgBox(QStringLiteral("Sorry, couldn't find your preferences folder"));
    return std::nullopt;
  }
  const FolderItem file = folder.Child(MVPreferences::kFileName);
  if (file.IsNil()) {
    Platform::MsgBox(QStringLiteral("Sorry, failed to create a preference file"));
    return std::nullopt;
  }
  return file;
}

}  // namespace

MVPreferences::MVPreferences() = default;
MVPreferences::~MVPreferences() = default;

Variant MVPreferences::GetProperty(const QString& key) const {
  if (!myProperties)
    throw NilObjectException(QStringLiteral("No preferences"));
  if (!myProperties->HasKey(key))
    return kNotFound;
  return myProperties->Value(key);
}

void MVPreferences::SetProperty(const QString& key, const Variant& value) {
  Load();
  if (!myProperties)
    throw NilObjectException(QStringLiteral("No preferences"));
  myProperties->SetValue(key, value);
  Save();
}

void MVPreferences::Constructor() {
  try {
    myProperties = std::make_shared<Dictionary>();
  } catch (const std::bad_alloc&) {
    MVGlobals::ReportNoMemory(QStringLiteral("Location P/C"));
  }
  if (!Load() && Save())
    Load();
}

bool MVPreferences::Load() {
  try {
    const std::optional<FolderItem> file = preferencesFile();
    if (!file)
      return false;
    if (!file->Exists())
      return false;
    return XMLDictionary::LoadXML(myProperties, *file);
  } catch (...) {
    Platform::MsgBox(QStringLiteral("Sorry, 'Load Preferences' error"));
    return false;
  }
}

bool MVPreferences::Save() {
  try {
    const std::optional<FolderItem> file = preferencesFile();
    if (!file)
      return false;
    return XMLDictionary::SaveXML(myProperties, *file, true);
  } catch (...) {
    Platform::MsgBox(QStringLiteral("Sorry, 'Save Preferences' error"));
    return false;
  }
}

bool MVPreferences::HasProperty(const QString& key) {
  Load();
  if (!myProperties)
    throw NilObjectException(QStringLiteral("No preferences"));
  return myProperties->HasKey(key);
}

void MVPreferences::SetDefaultProperty(const QString& key, const Variant& value) {
  Load();
  if (!HasProperty(key))
    SetProperty(key, value);
}
