#pragma once

#include <QList>
#include <QString>

// The trace of the fatal-error report.
namespace MVTracer {

// The process-wide trace list; empty at program start.
QList<int>& myTrace();

// "/" and each value of the list in decimal, in list order.
QString GetTrace();

}  // namespace MVTracer
