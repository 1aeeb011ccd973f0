/*
 * Keeps each header as a name/value pair in the order appended; the index accessors give an empty
 * string out of range, and lookup by name ignores letter case and stops at the first match.
 */
#include "framework/InternetHeaders.h"

void InternetHeaders::AppendHeader(const QString& name, const QString& value) {
  myHeaders.append({name, value});
}

QString InternetHeaders::Name(int index) const {
  return index >= 0 && index < myHeaders.size() ? myHeaders.at(index).first : QString();
}

QString InternetHeaders::Value(int index) const {
  return index >= 0 && index < myHeaders.size() ? myHeaders.at(index).second : QString();
}

// A later header with the same name is reached only through Name and Value by index.
QString InternetHeaders::Value(const QString& name) const {
  for (const auto& header : myHeaders) {
    if (header.first.compare(name, Qt::CaseInsensitive) == 0)
      return header.second;
  }
  return {};
}

QString InternetHeaders::Source() const {
  QString text;
  for (const auto& header : myHeaders)
    text += header.first + QStringLiteral(": ") + header.second + QStringLiteral("\r\n");
  return text;
}
