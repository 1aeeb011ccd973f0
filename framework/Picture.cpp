/*
 * Converts to 32-bit ARGB, then clears every pixel whose red, green and blue are all 255, whatever
 * its alpha.
 */
#include "framework/Picture.h"

QImage Picture::SeeThroughImage() const {
  QImage image = myImage.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] & 0x00FFFFFF) == 0x00FFFFFF)
        line[x] = 0;
  }
  return image;
}
