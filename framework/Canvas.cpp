#include "framework/Canvas.h"

#include "framework/Application.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>

namespace {

class AccessibleCanvas : public QAccessibleWidget {
 public:
  explicit AccessibleCanvas(Canvas* canvas) : QAccessibleWidget(canvas, QAccessible::Button) {}

  QStringList actionNames() const override {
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
  if (!myBackdrop)
    return;
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), myBackdrop->Image());
}

void Canvas::mousePressEvent(QMouseEvent* event) {
  if (MouseDown && MouseDown(event->position().toPoint())) {
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}
