// Draws the application's seven pictures into resources/. Run once through tools/make-pictures.sh;
// the PNGs are committed, so a build never needs this program.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>

namespace {

QImage canvas(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

void save(const QImage& image, const QString& folder, int id) {
  const QString path = QStringLiteral("%1/%2.png").arg(folder).arg(id);
  if (!image.save(path))
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// 168: a message from PHP itself (a notice, warning or error): an amber warning sign.
QImage exp16() {
  QImage image = canvas(16);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath triangle;
  triangle.moveTo(8, 1.2);
  triangle.lineTo(15.2, 14.5);
  triangle.lineTo(0.8, 14.5);
  triangle.closeSubpath();
  QLinearGradient fill(0, 1, 0, 15);
  fill.setColorAt(0, QColor(0xFF, 0xD5, 0x4F));
  fill.setColorAt(1, QColor(0xF5, 0x9E, 0x0B));
  p.setPen(QPen(QColor(0xB4, 0x53, 0x09), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(fill);
  p.drawPath(triangle);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x42, 0x20, 0x06));
  p.drawRoundedRect(QRectF(7.1, 5.0, 1.8, 5.2), 0.9, 0.9);
  p.drawEllipse(QRectF(7.05, 11.1, 1.9, 1.9));
  return image;
}

// 169: a message of a type the console does not know: a question mark. Drawn without pure
// white, since this picture is shown with white as the transparent colour.
QImage help16() {
  QImage image = canvas(16);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QRadialGradient fill(QPointF(6, 5), 10);
  fill.setColorAt(0, QColor(0xC7, 0xD2, 0xFE));
  fill.setColorAt(1, QColor(0x81, 0x8C, 0xF8));
  p.setPen(QPen(QColor(0x43, 0x38, 0xCA), 1.0));
  p.setBrush(fill);
  p.drawEllipse(QRectF(1, 1, 14, 14));
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(11);
  font.setBold(true);
  p.setFont(font);
  p.setPen(QColor(0x1E, 0x1B, 0x4B));
  p.drawText(QRectF(1, 1, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
  return image;
}

// 172: an ordinary message: a speech bubble.
QImage about16() {
  QImage image = canvas(16);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath bubble;
  bubble.addRoundedRect(QRectF(1, 1.5, 14, 10), 2.5, 2.5);
  QPainterPath tail;
  tail.moveTo(4, 11);
  tail.lineTo(3.5, 15);
  tail.lineTo(8, 11);
  tail.closeSubpath();
  bubble = bubble.united(tail);
  QLinearGradient fill(0, 1, 0, 12);
  fill.setColorAt(0, QColor(0x93, 0xC5, 0xFD));
  fill.setColorAt(1, QColor(0x3B, 0x82, 0xF6));
  p.setPen(QPen(QColor(0x1D, 0x4E, 0xD8), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(fill);
  p.drawPath(bubble);
  p.setPen(QPen(QColor(0xF8, 0xFA, 0xFF), 1.3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(4, 5), QPointF(12, 5));
  p.drawLine(QPointF(4, 8), QPointF(10, 8));
  return image;
}

// 173: the innermost call of a stack trace: a stack of three layers.
QImage picts16() {
  QImage image = canvas(16);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor edge(0x0F, 0x76, 0x6E);
  const QColor fills[3] = {QColor(0x99, 0xF6, 0xE4), QColor(0x5E, 0xEA, 0xD4), QColor(0x14, 0xB8, 0xA6)};
  for (int layer = 0; layer < 3; ++layer) {
    const double y = 1.5 + layer * 4.5;
    p.setPen(QPen(edge, 1.0));
    p.setBrush(fills[layer]);
    p.drawRoundedRect(QRectF(1.5 + 2 * (2 - layer), y, 10, 4), 1.2, 1.2);
  }
  return image;
}

// 176 and 177: the listen switch, a round push button with a power sign; lit green when on.
QImage switchButton(bool on) {
  const int size = 96;
  QImage image = canvas(size);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF outer(3, 3, size - 6, size - 6);

  // Bezel.
  QLinearGradient bezel(0, 0, 0, size);
  bezel.setColorAt(0, QColor(0xF4, 0xF4, 0xF5));
  bezel.setColorAt(1, QColor(0x8E, 0x8E, 0x96));
  p.setPen(QPen(QColor(0x52, 0x52, 0x5B), 2.0));
  p.setBrush(bezel);
  p.drawEllipse(outer);

  // Face.
  const QRectF face = outer.adjusted(9, 9, -9, -9);
  QRadialGradient faceFill(face.center() - QPointF(8, 10), face.width() * 0.75);
  if (on) {
    faceFill.setColorAt(0, QColor(0xBB, 0xF7, 0xD0));
    faceFill.setColorAt(0.55, QColor(0x22, 0xC5, 0x5E));
    faceFill.setColorAt(1, QColor(0x15, 0x80, 0x3D));
  } else {
    faceFill.setColorAt(0, QColor(0xE4, 0xE4, 0xE7));
    faceFill.setColorAt(0.6, QColor(0xA1, 0xA1, 0xAA));
    faceFill.setColorAt(1, QColor(0x71, 0x71, 0x7A));
  }
  p.setPen(QPen(on ? QColor(0x14, 0x53, 0x2D) : QColor(0x52, 0x52, 0x5B), 1.5));
  p.setBrush(faceFill);
  p.drawEllipse(face);

  // Power sign: an open ring with a bar through the gap.
  const QColor glyph = on ? QColor(0xF0, 0xFD, 0xF4) : QColor(0x52, 0x52, 0x5B);
  const QRectF ring = face.adjusted(20, 20, -20, -20);
  QPen pen(glyph, 7.0, Qt::SolidLine, Qt::RoundCap);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawArc(ring, 120 * 16, 300 * 16);
  p.drawLine(QPointF(ring.center().x(), ring.top() - 6), QPointF(ring.center().x(), ring.center().y() - 2));

  // Gloss on the upper half.
  QLinearGradient gloss(0, face.top(), 0, face.center().y());
  gloss.setColorAt(0, QColor(255, 255, 255, on ? 110 : 140));
  gloss.setColorAt(1, QColor(255, 255, 255, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(gloss);
  p.drawEllipse(QRectF(face.left() + 8, face.top() + 3, face.width() - 16, face.height() * 0.5));
  return image;
}

// 178: the mask of the switch: black where the button is, white around it.
QImage switchMask() {
  const int size = 96;
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawEllipse(QRectF(2, 2, size - 4, size - 4));
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("resources");
  save(exp16(), folder, 168);
  save(help16(), folder, 169);
  save(about16(), folder, 172);
  save(picts16(), folder, 173);
  save(switchButton(false), folder, 176);
  save(switchButton(true), folder, 177);
  save(switchMask(), folder, 178);
  return 0;
}
