#include "prefs/MVPreferences.h"

#include "framework/Dictionary.h"
#include "framework/FolderItem.h"
#include "framework/Platform.h"
#include "framework/RuntimeException.h"
#include "prefs/MVGlobals.h"
#include "prefs/XMLDictionary.h"

#include <QDateTime>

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

// Moves the file aside under a name of its own, never over an earlier kept copy; the kept
// file, or Nil when it could not be moved.
FolderItem keepAside(const FolderItem& file) {
  const FolderItem folder = file.Parent();
  const QString stem = file.Name() + MVPreferences::kUnreadableSuffix +
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  for (int copy = 1;; ++copy) {
    const FolderItem kept = folder.Child(copy == 1 ? stem : stem + u'-' + QString::number(copy));
    if (kept.IsNil())
      return {};
    if (!kept.Exists())
      return file.MoveTo(kept) ? kept : FolderItem();
  }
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
  myFileUnread = false;
  try {
    const std::optional<FolderItem> file = preferencesFile();
    if (!file)
      return false;
    if (!file->Exists())
      return false;
    const bool loaded = XMLDictionary::LoadXML(myProperties, *file);
    myFileUnread = !loaded;
    return loaded;
  } catch (...) {
    myFileUnread = true;
    Platform::MsgBox(QStringLiteral("Sorry, 'Load Preferences' error"));
    return false;
  }
}

bool MVPreferences::Save() {
  FolderItem kept;
  bool saved = false;
  try {
    const std::optional<FolderItem> file = preferencesFile();
    if (!file)
      return false;
    // Rather no write at all than one over settings that were never read: such a file is kept
    // aside first, and stays in the way when it cannot be.
    const bool unreadFileStands = myFileUnread && file->Exists() && (kept = keepAside(*file)).IsNil();
    if (!unreadFileStands) {
      myFileUnread = false;
      saved = XMLDictionary::SaveXML(myProperties, *file, true);
    }
  } catch (...) {
    // Told below, as every failed save is.
  }
  if (saved) {
    mySaveFailureTold = false;
  } else if (!mySaveFailureTold) {
    // Once until a save succeeds again: a drag writes many times while the folder stays
    // unwritable. Set first, as the message box lets other events (and saves) run.
    mySaveFailureTold = true;
    Platform::MsgBox(QStringLiteral("Sorry, 'Save Preferences' error"));
  }
  // Told once the new file stands, as the message box lets other events run.
  if (!kept.IsNil())
    Platform::MsgBox(QStringLiteral("Sorry, couldn't read your preferences file. It has been kept as \"") +
                     kept.AbsolutePath() + QStringLiteral("\"."));
  return saved;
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
