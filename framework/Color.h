#pragma once

#include <QtGlobal>

// An RGB colour. As an integer: red in the high byte, blue in the low byte.
class Color {
 public:
  Color() = default;
  Color(int red, int green, int blue);
  static Color FromRGB(quint32 rgb);

  int Red() const { return int((myRGB >> 16) & 0xFF); }
  int Green() const { return int((myRGB >> 8) & 0xFF); }
  int Blue() const { return int(myRGB & 0xFF); }
  quint32 RGB() const { return myRGB; }

  bool operator==(const Color& other) const = default;

 private:
  quint32 myRGB = 0;
};
