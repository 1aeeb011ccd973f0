#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// A file or folder by its absolute path. A default-made item stands for no file (Nil).
class FolderItem {
 public:
  FolderItem() = default;
  explicit FolderItem(const QString& path);

  bool IsNil() const { return myPath.isEmpty(); }
  QString AbsolutePath() const { return myPath; }
  bool Exists() const;
  bool IsDirectory() const;
  // The item called name inside this folder; Nil when this is not a folder or the name is not
  // a plain file name.
  FolderItem Child(const QString& name) const;
  // The folder that holds this item; Nil for Nil.
  FolderItem Parent() const;
  QString Name() const;
  // Moves the item to destination, which must not exist yet: nothing is ever replaced. False
  // when it could not be moved.
  bool MoveTo(const FolderItem& destination) const;
  // The whole content of the item when it is a regular file, a link followed; nothing when it
  // cannot be read or is anything else. A pipe, a socket or a device is never read, so nothing
  // waits for a writer or reads without end.
  std::optional<QByteArray> ReadAll() const;

  // The persistent reference of the item: its absolute path in UTF-8.
  QByteArray GetSaveInfo() const;
  // The item a persistent reference names; Nil when it names none.
  static FolderItem GetFolderItem(const QByteArray& saveInfo);

  bool operator==(const FolderItem& other) const = default;

 private:
  QString myPath;
};
