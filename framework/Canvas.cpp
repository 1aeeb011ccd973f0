/*
 * Draws a backdrop picture and sends presses from the mouse, the keyboard and assistive tools to
 * one MouseDown handler. A factory installed on first construction gives canvases an accessible
 * button whose press action calls Press. Press runs the handler at the centre inside
 * Application::Guarded. A key or mouse press that no handler takes goes on to QWidget.
 */
#include "framework/Canvas.h"

#include "framework/Application.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace {

class AccessibleCanvas : public QAccessibleWidget {
 public:
  explicit AccessibleCanvas(Canvas* canvas) : QAccessibleWidget(canvas, QAccessible::Button) {}

  QStringList actionNames() const override {
    // The press action exists only while a handler is set.
    return canvas()->MouseDown ? QStringList{pressAction()} : QStringList{};
  }
  void doAction(const QString& actionName) override {
    if (actionName == pressAction())
      canvas()->Press();
  }

 private:
  Canvas* canvas() const { return static_cast<Canvas*>(widget()); }
};

QAccessibleInterface* accessibleCanvasFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("Canvas") && object && object->isWidgetType())
    return new AccessibleCanvas(static_cast<Canvas*>(object));
  return nullptr;
}

}  // namespace

Canvas::Canvas(QWidget* parent) : QWidget(parent) {
  // The static local installs the factory once per process, however many canvases are made.
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(accessibleCanvasFactory);
    return true;
  }();
  Q_UNUSED(factoryInstalled);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setFocusPolicy(Qt::NoFocus);
}

void Canvas::SetBackdrop(const PicturePtr& picture) {
  myBackdrop = picture;
  update();
}

void Canvas::Press() {
  if (MouseDown)
    Application::Guarded([this] { MouseDown(rect().center()); });
}

void Canvas::paintEvent(QPaintEvent* event) {
  Q_UNUSED(event);
  QPainter painter(this);
  if (myBackdrop)
    painter.drawImage(QPoint(0, 0), myBackdrop->Image());
  // The focus frame is drawn over the backdrop; the focus events call update so it appears and
  // disappears.
  if (hasFocus()) {
    QStyleOptionFocusRect option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
  }
}

void Canvas::keyPressEvent(QKeyEvent* event) {
  const bool pressKey = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (MouseDown && pressKey && !event->isAutoRepeat() &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    Press();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void Canvas::focusInEvent(QFocusEvent* event) {
  update();
  QWidget::focusInEvent(event);
}

void Canvas::focusOutEvent(QFocusEvent* event) {
  update();
  QWidget::focusOutEvent(event);
}

void Canvas::mousePressEvent(QMouseEvent* event) {
  // A handler that returns false leaves the press to QWidget, which passes it to the parent.
  if (MouseDown && MouseDown(event->position().toPoint())) {
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}
