#include "framework/Date.h"

#include "framework/RuntimeException.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Year, month, day, hour, minute, second, then "T" or a blank, the fraction and the zone.
const QRegularExpression& datePattern() {
  static const QRegularExpression pattern(QStringLiteral(
      "^(\\d{4})-(\\d\\d)-(\\d\\d)([T ])(\\d\\d):(\\d\\d):(\\d\\d)(\\.\\d+)?(Z|[+-]\\d\\d:?\\d\\d)?$"));
  return pattern;
}

[[noreturn]] void notADate(const QString& text) {
  throw TypeMismatchException(QStringLiteral("not a date: ") + text.left(64));
}

}  // namespace

Date::Date(const QDateTime& dateTime) : myDateTime(dateTime.toLocalTime()) {
  myDateTime.setTime(QTime(myDateTime.time().hour(), myDateTime.time().minute(),
                           myDateTime.time().second()));
}

QString Date::StringValue() const { return myDateTime.toString(kDateFormat); }

QString Date::ISO8601Value() const {
  return myDateTime.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

Date Date::FromString(const QString& text) {
  const QRegularExpressionMatch match = datePattern().match(text.trimmed());
  if (!match.hasMatch())
    notADate(text);
  auto number = [&match](int group) { return match.capturedView(group).toInt(); };
  const QDate date(number(1), number(2), number(3));
  const QTime time(number(5), number(6), number(7));
  const QStringView zone = match.capturedView(9);
  // The framework's own form is local time without a zone; ISO 8601 always names its zone.
  const bool iso = match.capturedView(4) == u"T";
  if (!date.isValid() || !time.isValid() || iso == zone.isEmpty() ||
      (!iso && match.hasCaptured(8)))
    notADate(text);

  QDateTime dateTime;
  if (!iso) {
    dateTime = QDateTime(date, time);
  } else if (zone == u"Z") {
    dateTime = QDateTime(date, time, QTimeZone::utc());
  } else {
    const int minutes = zone.right(2).toInt();
    if (minutes > 59)
      notADate(text);
    const int offset = (zone.mid(1, 2).toInt() * 3600 + minutes * 60) * (zone.front() == u'-' ? -1 : 1);
    // An offset beyond what any zone has makes an invalid time zone, and so an invalid date.
    dateTime = QDateTime(date, time, QTimeZone(offset));
  }
  const int utcYear = dateTime.toUTC().date().year();
  if (!dateTime.isValid() || utcYear < 1 || utcYear > 9999)
    notADate(text);
  return Date(dateTime);
}
