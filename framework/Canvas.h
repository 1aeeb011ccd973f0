#pragma once

#include "framework/Picture.h"

#include <QWidget>
#include <functional>

// The framework's canvas control: shows its backdrop picture and reports mouse presses. When it
// has a MouseDown handler, assistive tools see it as a button that can be pressed, and, given a
// focus policy, Space or Return presses it as the keyboard's way to it.
class Canvas : public QWidget {
  Q_OBJECT

 public:
  explicit Canvas(QWidget* parent = nullptr);

  PicturePtr Backdrop() const { return myBackdrop; }
  void SetBackdrop(const PicturePtr& picture);

  // A press at pos; the return value tells whether the handler took the press.
  std::function<bool(const QPoint& pos)> MouseDown;

  // Runs MouseDown as a press at the centre would (the accessible press action).
  void Press();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  PicturePtr myBackdrop;
};
