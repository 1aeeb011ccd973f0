#pragma once

#include <QImage>
#include <memory>

// A picture shared by reference: every holder of a PicturePtr sees the same object.
class Picture {
 public:
  Picture() = default;
  explicit Picture(QImage image) : myImage(std::move(image)) {}

  const QImage& Image() const { return myImage; }
  QImage& Image() { return myImage; }
  int Width() const { return myImage.width(); }
  int Height() const { return myImage.height(); }

  // The framework's transparency mode: 1 treats white as transparent.
  int Transparent = 0;
  // The image with every white pixel made transparent, as mode 1 shows it.
  QImage SeeThroughImage() const;

 private:
  QImage myImage;
};

using PicturePtr = std::shared_ptr<Picture>;
