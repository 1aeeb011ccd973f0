#include "shell/Pictures.h"

#include "framework/RuntimeException.h"

#include <QFileInfo>
#include <QHash>

namespace Pictures {

ResourceData& Resources() {
  static ResourceData resources = [](int resourceId) {
    if (!QFileInfo(QStringLiteral(":/pictures")).isDir())
      throw NilObjectException(QStringLiteral("the application has no resource data"));
    return QImage(QStringLiteral(":/pictures/%1.png").arg(resourceId));
  };
  return resources;
}

}  // namespace Pictures

namespace {

// The picture with the given resource id, loaded on first use and shared afterwards; nullptr
// while it is missing, so that the next call looks again.
PicturePtr cachedPicture(int resourceId, void (*afterLoading)(Picture&) = nullptr) {
  static QHash<int, PicturePtr> cache;
  PicturePtr& picture = cache[resourceId];
  if (!picture) {
    const QImage image = Pictures::Resources()(resourceId);
    if (image.isNull())
      return nullptr;
    picture = std::make_shared<Picture>(image);
    if (afterLoading)
      afterLoading(*picture);
  }
  return picture;
}

}  // namespace

PicturePtr exp_16() { return cachedPicture(168); }

PicturePtr help_16() {
  PicturePtr picture = cachedPicture(169, [](Picture& loaded) { loaded.Transparent = 1; });
  if (!picture)
    throw NilObjectException(QStringLiteral("picture 169 is missing"));
  return picture;
}

PicturePtr about_16() { return cachedPicture(172); }
PicturePtr picts_16() { return cachedPicture(173); }
PicturePtr offButton() { return cachedPicture(176); }
PicturePtr onButton() { return cachedPicture(177); }
PicturePtr maskButton() { return cachedPicture(178); }
