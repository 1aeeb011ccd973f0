#pragma once

#include <QDateTime>
#include <QString>

// A point in time in local time, to the second.
class Date {
 public:
  explicit Date(const QDateTime& dateTime);

  QDateTime DateTime() const { return myDateTime; }
  // The text form, "yyyy-MM-dd HH:mm:ss"; FromString reads it back.
  QString StringValue() const;
  // Raises TypeMismatchException when the text is not a date.
  static Date FromString(const QString& text);

  bool operator==(const Date& other) const { return myDateTime == other.myDateTime; }

 private:
  QDateTime myDateTime;
};
