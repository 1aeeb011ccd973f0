#pragma once

#include <QDateTime>
#include <QString>

// A point in time in local time, to the second.
class Date {
 public:
  explicit Date(const QDateTime& dateTime);

  QDateTime DateTime() const { return myDateTime; }
  // The framework's text form: local time, "yyyy-MM-dd HH:mm:ss".
  QString StringValue() const;
  // The form property-list tools write and expect: ISO 8601 in UTC, "yyyy-MM-ddTHH:mm:ssZ".
  QString ISO8601Value() const;
  // Reads the framework's form (local time) and ISO 8601 with "Z" or an offset such as
  // "+02:00" (fractions of a second are dropped). Raises TypeMismatchException for any other
  // text, and for a date outside the years 1 to 9999 in UTC, which the ISO form cannot carry.
  static Date FromString(const QString& text);

  bool operator==(const Date& other) const { return myDateTime == other.myDateTime; }

 private:
  QDateTime myDateTime;
};
