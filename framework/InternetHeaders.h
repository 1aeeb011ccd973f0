#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The header lines of an HTTP message, in the order they came.
class InternetHeaders {
 public:
  void AppendHeader(const QString& name, const QString& value);

  int Count() const { return int(myHeaders.size()); }
  // Name and value of the header at index (from 0); empty when out of range.
  QString Name(int index) const;
  QString Value(int index) const;
  // The value of the first header of that name, whatever its letter case; empty when absent.
  QString Value(const QString& name) const;

  // The headers as "Name: value" lines, each ending in CR LF.
  QString Source() const;

 private:
  QList<QPair<QString, QString>> myHeaders;
};
