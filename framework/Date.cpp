#include "framework/Date.h"

#include "framework/RuntimeException.h"

namespace {
const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
}

Date::Date(const QDateTime& dateTime) : myDateTime(dateTime.toLocalTime()) {
  myDateTime.setTime(QTime(myDateTime.time().hour(), myDateTime.time().minute(),
                           myDateTime.time().second()));
}

QString Date::StringValue() const { return myDateTime.toString(kDateFormat); }

Date Date::FromString(const QString& text) {
  const QDateTime dateTime = QDateTime::fromString(text.trimmed(), kDateFormat);
  if (!dateTime.isValid())
    throw TypeMismatchException(QStringLiteral("not a date: ") + text.left(64));
  return Date(dateTime);
}
