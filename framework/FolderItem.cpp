#include "framework/FolderItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

std::optional<QByteArray> FolderItem::ReadAll() const {
  if (IsNil())
    return std::nullopt;
  const QByteArray path = QFile::encodeName(myPath);
  struct stat info {};
  // Looked at first so that no device is ever opened; the open itself does not wait, and what it
  // opened is looked at again, for the item may have been replaced in between.
  if (::stat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode))
    return std::nullopt;
  const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    return std::nullopt;
  std::optional<QByteArray> bytes;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    bytes.emplace();
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n > 0) {
        bytes->append(buffer, n);
      } else if (n == 0) {
        break;
      } else if (errno != EINTR) {
        bytes.reset();
        break;
      }
    }
  }
  ::close(fd);
  return bytes;
}

QByteArray FolderItem::GetSaveInfo() const { return myPath.toUtf8(); }

FolderItem FolderItem::GetFolderItem(const QByteArray& saveInfo) {
  const QString path = QString::fromUtf8(saveInfo);
  if (!QDir::isAbsolutePath(path))
    return {};
  return FolderItem(path);
}
