/*
 * Builds a font of the given family whose size is set in pixels, not points.
 */
#include "framework/Fonts.h"

namespace Fonts {

QFont Designed(const QString& family, int size) {
  QFont font(family);
  font.setPixelSize(size);
  return font;
}

}  // namespace Fonts
