#include "shell/Pictures.h"

#include "framework/RuntimeException.h"

namespace {

PicturePtr loadPicture(int resourceId) {
  QImage image(QStringLiteral(":/pictures/%1.png").arg(resourceId));
  if (image.isNull())
    return nullptr;
  return std::make_shared<Picture>(std::move(image));
}

PicturePtr cached(PicturePtr& cache, int resourceId) {
  if (!cache)
    cache = loadPicture(resourceId);
  return cache;
}

}  // namespace

PicturePtr exp_16() {
  static PicturePtr cache;
  return cached(cache, 168);
}

PicturePtr help_16() {
  static PicturePtr cache;
  if (cache)
    return cache;
  cache = loadPicture(169);
  if (!cache)
    throw NilObjectException(QStringLiteral("picture 169 is missing"));
  cache->Transparent = 1;
  return cache;
}

PicturePtr about_16() {
  static PicturePtr cache;
  return cached(cache, 172);
}

PicturePtr picts_16() {
  static PicturePtr cache;
  return cached(cache, 173);
}

PicturePtr offButton() {
  static PicturePtr cache;
  return cached(cache, 176);
}

PicturePtr onButton() {
  static PicturePtr cache;
  return cached(cache, 177);
}

PicturePtr maskButton() {
  static PicturePtr cache;
  return cached(cache, 178);
}
