#pragma once

#include "framework/Color.h"
#include "framework/Picture.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <vector>

class QPrinter;

// The graphics of a printed page. Its unit is the point (1/72 inch), whatever the printer's
// resolution, with the origin at the top left of the page's printable area; pictures are drawn
// one point per pixel. The print job ends, and its output is complete, when the Graphics is
// destroyed.
//
// The drawing calls and the row measure are virtual so that a test can record them and still
// print.
class Graphics {
 public:
  // Starts painting on printer; IsActive tells whether the printer accepted.
  explicit Graphics(std::unique_ptr<QPrinter> printer);
  virtual ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  bool IsActive() const { return myPainter.isActive(); }
  QPrinter& Printer() const { return *myPrinter; }

  // The printable area, in whole points.
  int Width() const { return myWidth; }
  int Height() const { return myHeight; }

  // The colour of text and lines, and whether text is bold; both stay until set again, across
  // pages too.
  Color ForeColor;
  bool Bold = false;

  // Measures in whole points, rounded up, with the settings in force. A text is as high as its
  // lines at the wrap width (one line when it is empty). A wrap width of 0 or less wraps nothing:
  // only the text's own line ends start new lines.
  int StringWidth(const QString& text);
  virtual int StringHeight(const QString& text, int wrapWidth);

  // Draws text with its first baseline at baselineY, its lines as StringHeight measures them.
  virtual void DrawString(const QString& text, int x, int baselineY, int wrapWidth = 0);
  virtual void DrawLine(int x1, int y1, int x2, int y2);
  // Draws picture at its own size, its top left at (x, y).
  virtual void DrawPicture(const PicturePtr& picture, int x, int y);
  // Ends the page and starts the next one.
  virtual void NextPage();

  // The text font before any setting: the application's font family at 12 points.
  static QFont DefaultFont();

 private:
  void setScale();
  // The laid-out lines of text, kept while text, wrap width and boldness stay the same: a row is
  // typically measured and then drawn.
  const QTextLayout& layoutOf(const QString& text, int wrapWidth);
  const QImage& imageOf(const PicturePtr& picture);

  std::unique_ptr<QPrinter> myPrinter;
  QPainter myPainter;
  int myWidth = 0;
  int myHeight = 0;
  // The whole sheet, margins included, in the painter's units.
  QRectF myPaper;
  QFont myFont;

  QTextLayout myLayout;
  QString myLayoutText;
  int myLayoutWrap = 0;
  bool myLayoutBold = false;
  bool myLayoutValid = false;

  // See-through copies of pictures whose white is transparent, made once per picture so that
  // the output holds each picture once, however many rows show it. The pictures are held so
  // that no other picture can take a freed one's address.
  QHash<const Picture*, QImage> mySeeThrough;
  std::vector<PicturePtr> myHeldPictures;
};
