/*
 * Each component keeps only its low byte: Color(256, 0, 0) has red 0.
 */
#include "framework/Color.h"

Color::Color(int red, int green, int blue)
    : myRGB((quint32(red & 0xFF) << 16) | (quint32(green & 0xFF) << 8) | quint32(blue & 0xFF)) {}

Color Color::FromRGB(quint32 rgb) {
  Color color;
  color.myRGB = rgb & 0xFFFFFF;
  return color;
}
