/*
 * Paints printed pages through a QPainter on a printer it owns, scaled so that one painter unit is
 * a point whatever the printer's resolution. The constructor reads the printable area and the
 * whole paper in points, starts the painter and sets the scale, and NextPage sets that scale again
 * on each new page. Text measuring and drawing share one cached layout, rebuilt only when the
 * text, wrap width or boldness changes. Pictures whose Transparent is 1 are drawn from a
 * see-through copy kept per picture for the whole job.
 */
#include "framework/Graphics.h"

#include "framework/Fonts.h"

#include <QGuiApplication>
#include <QPrinter>
#include <QTextLine>
#include <cmath>

namespace {

constexpr double kPointsPerInch = 72.0;
// Lines that do not wrap still need a width; only line ends break them.
constexpr qreal kUnwrappedWidth = 1e6;

int roundedUp(qreal points) { return int(std::ceil(points - 1e-6)); }

// The framework's texts end lines with CR, LF or CR LF; the layout knows one line separator.
QString withLineSeparators(const QString& text) {
  // A text with neither CR nor LF is returned as it is, with no copy made.
  if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')))
    return text;
  QString lines = text;
  // CR LF must be replaced first: replacing CR and LF one by one would turn each CR LF into two
  // separators, with an empty line between them.
  lines.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
  lines.replace(QLatin1Char('\r'), QChar::LineSeparator);
  lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
  return lines;
}

}  // namespace

Graphics::Graphics(std::unique_ptr<QPrinter> printer)
    : myPrinter(std::move(printer)), myFont(DefaultFont()) {
  const QRectF area = myPrinter->pageRect(QPrinter::Point);
  // Flooring keeps Width and Height within the printable area.
  myWidth = int(std::floor(area.width()));
  myHeight = int(std::floor(area.height()));
  // Shifting by the printable area's top left puts the paper in the painter's coordinates: with a
  // 36-point margin, the paper starts at (-36, -36).
  myPaper = myPrinter->paperRect(QPrinter::Point).translated(-area.topLeft());
  // When begin fails, the painter stays inactive, IsActive reports false, and no scale is set.
  if (myPainter.begin(myPrinter.get())) {
    // Icons are small and sharp: no lossy compression in PDF output.
    myPainter.setRenderHint(QPainter::LosslessImageRendering);
    setScale();
  }
}

Graphics::~Graphics() {
  // Only an active painter is ended; one whose begin failed has nothing to end.
  if (myPainter.isActive())
    myPainter.end();
}

QFont Graphics::DefaultFont() {
  // Pixel sizes, because the painter's unit already is the point.
  QFont font = Fonts::Designed(QGuiApplication::font().family(), 12);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

void Graphics::setScale() {
  // Device pixels per point: a 600-dpi printer gives 600 / 72 ≈ 8.33, so a 12-unit font comes out
  // 12 points high.
  const qreal scale = myPrinter->resolution() / kPointsPerInch;
  // Resetting first keeps repeated calls, one per page, from multiplying the scale.
  myPainter.resetTransform();
  myPainter.scale(scale, scale);
}

const QTextLayout& Graphics::layoutOf(const QString& text, int wrapWidth) {
  // Negative wrap widths count as 0, so -5 and 0 share one cached layout.
  if (wrapWidth < 0)
    wrapWidth = 0;
  // Bold is read on each call, so changing it between measuring and drawing forces a new layout.
  if (myLayoutValid && myLayoutWrap == wrapWidth && myLayoutBold == Bold && myLayoutText == text)
    return myLayout;

  myLayoutValid = false;
  myLayoutText = text;
  myLayoutWrap = wrapWidth;
  myLayoutBold = Bold;
  QFont font = myFont;
  font.setBold(Bold);
  QTextOption option;
  // With a wrap width, lines break at word boundaries, or inside a word longer than the width.
  option.setWrapMode(wrapWidth > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  option.setUseDesignMetrics(true);
  myLayout.clearLayout();
  myLayout.setText(withLineSeparators(text));
  myLayout.setFont(font);
  myLayout.setTextOption(option);
  myLayout.setCacheEnabled(true);
  myLayout.beginLayout();
  qreal top = 0;
  for (QTextLine line = myLayout.createLine(); line.isValid(); line = myLayout.createLine()) {
    // Each line's height includes the leading, so stacked lines keep the font's spacing and
    // StringHeight counts it.
    line.setLeadingIncluded(true);
    line.setLineWidth(wrapWidth > 0 ? wrapWidth : kUnwrappedWidth);
    line.setPosition(QPointF(0, top));
    // Lines stack down from y 0; DrawString then shifts the whole layout up by the first line's
    // ascent.
    top += line.height();
  }
  myLayout.endLayout();
  myLayoutValid = true;
  return myLayout;
}

int Graphics::StringWidth(const QString& text) {
  const QTextLayout& layout = layoutOf(text, 0);
  qreal widest = 0;
  for (int i = 0; i < layout.lineCount(); ++i)
    widest = qMax(widest, layout.lineAt(i).naturalTextWidth());
  return roundedUp(widest);
}

int Graphics::StringHeight(const QString& text, int wrapWidth) {
  const QTextLayout& layout = layoutOf(text, wrapWidth);
  qreal height = 0;
  for (int i = 0; i < layout.lineCount(); ++i)
    height += layout.lineAt(i).height();
  return roundedUp(height);
}

void Graphics::DrawString(const QString& text, int x, int baselineY, int wrapWidth) {
  const QTextLayout& layout = layoutOf(text, wrapWidth);
  // A layout with no lines has no first ascent to place it by, so nothing is drawn.
  if (layout.lineCount() == 0)
    return;
  myPainter.setPen(QColor::fromRgb(ForeColor.RGB()));
  // Lines beyond the paper cannot show: a row taller than a page need not send them.
  layout.draw(&myPainter, QPointF(x, baselineY - layout.lineAt(0).ascent()), {}, myPaper);
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2) {
  // Flat caps end a line exactly at its end points, with no overhang of half the pen width.
  QPen pen(QColor::fromRgb(ForeColor.RGB()), 1.0);
  pen.setCapStyle(Qt::FlatCap);
  myPainter.setPen(pen);
  myPainter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

const QImage& Graphics::imageOf(const PicturePtr& picture) {
  // Pictures whose Transparent is not 1 are drawn from their own image, with nothing cached.
  if (picture->Transparent != 1)
    return picture->Image();
  auto found = mySeeThrough.find(picture.get());
  if (found == mySeeThrough.end()) {
    // The picture is held before its address keys the hash, so that key stays unique for the whole
    // job.
    myHeldPictures.push_back(picture);
    found = mySeeThrough.insert(picture.get(), picture->SeeThroughImage());
  }
  return *found;
}

void Graphics::DrawPicture(const PicturePtr& picture, int x, int y) {
  // A null picture, or one with a null image, draws nothing, and imageOf is never asked for it.
  if (!picture || picture->Image().isNull())
    return;
  myPainter.drawImage(QPointF(x, y), imageOf(picture));
}

void Graphics::NextPage() {
  myPrinter->newPage();
  // The scale is set again after each new page, so drawing on it keeps the point as its unit.
  setScale();
}
