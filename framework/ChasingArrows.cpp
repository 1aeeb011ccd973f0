/*
 * A timer advances a step counter through kSteps positions and repaints, and the paint turns two
 * arcs by that step. The timer runs only while the widget is shown.
 */
#include "framework/ChasingArrows.h"

#include <QPainter>

namespace {
constexpr int kSteps = 12;
constexpr int kStepMs = 80;
}  // namespace

ChasingArrows::ChasingArrows(QWidget* parent) : QWidget(parent) {
  resize(sizeHint());
  setAccessibleName(QStringLiteral("Busy"));
  myTurn.setInterval(kStepMs);
  connect(&myTurn, &QTimer::timeout, this, [this] {
    // With 12 steps each step is 30 degrees, and step 11 wraps back to 0.
    myStep = (myStep + 1) % kSteps;
    update();
  });
}

void ChasingArrows::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal side = qMin(width(), height());
  const QRectF ring((width() - side) / 2 + 2, (height() - side) / 2 + 2, side - 4, side - 4);
  QPen pen(palette().color(QPalette::WindowText), qMax<qreal>(1.5, side / 8), Qt::SolidLine, Qt::FlatCap);
  painter.setPen(pen);
  // Two arcs a half turn apart, each a third of the ring, turned one step per tick.
  const int start = -myStep * (360 / kSteps) * 16;
  // Qt angles are in sixteenths of a degree and negative turns clockwise: step 3 starts at -1440,
  // a quarter turn.
  painter.drawArc(ring, start, 120 * 16);
  painter.drawArc(ring, start + 180 * 16, 120 * 16);
}

void ChasingArrows::showEvent(QShowEvent* event) {
  myTurn.start();
  QWidget::showEvent(event);
}

void ChasingArrows::hideEvent(QHideEvent* event) {
  myTurn.stop();
  QWidget::hideEvent(event);
}
