#include "framework/FolderItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

FolderItem::FolderItem(const QString& path) {
  if (!path.isEmpty() && !path.contains(QChar(0)))
    myPath = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool FolderItem::Exists() const { return !IsNil() && QFileInfo::exists(myPath); }

bool FolderItem::IsDirectory() const { return !IsNil() && QFileInfo(myPath).isDir(); }

FolderItem FolderItem::Child(const QString& name) const {
  if (!IsDirectory() || name.isEmpty() || name == u"." || name == u".." || name.contains(u'/'))
    return {};
  return FolderItem(myPath + u'/' + name);
}

FolderItem FolderItem::Parent() const {
  if (IsNil())
    return {};
  return FolderItem(QFileInfo(myPath).path());
}

QString FolderItem::Name() const { return QFileInfo(myPath).fileName(); }

bool FolderItem::MoveTo(const FolderItem& destination) const {
  // QFile::rename refuses an existing destination (atomically, where the system can).
  return !IsNil() && !destination.IsNil() && Exists() && QFile::rename(myPath, destination.myPath);
}

QByteArray FolderItem::GetSaveInfo() const { return myPath.toUtf8(); }

FolderItem FolderItem::GetFolderItem(const QByteArray& saveInfo) {
  const QString path = QString::fromUtf8(saveInfo);
  if (!QDir::isAbsolutePath(path))
    return {};
  return FolderItem(path);
}
