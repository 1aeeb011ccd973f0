/*
 * Holds the process-wide trace list and renders it as slash-separated decimal numbers.
 */
#include "shell/MVTracer.h"

namespace MVTracer {

QList<int>& myTrace() {
  static QList<int> theTrace;
  return theTrace;
}

QString GetTrace() {
  QString trace;
  for (const int value : myTrace())
    trace += QLatin1Char('/') + QString::number(value);
  return trace;
}

}  // namespace MVTracer
