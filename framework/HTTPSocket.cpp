#include "framework/HTTPSocket.h"

HTTPSocket::HTTPSocket(QObject* parent) : QObject(parent) {}
HTTPSocket::~HTTPSocket() = default;

void HTTPSocket::SetFormData(const FormData& form) { myForm = form; }

QByteArray HTTPSocket::Get(const QString& url, int timeoutSeconds) {
  Q_UNUSED(url);
  Q_UNUSED(timeoutSeconds);
  myErrorCode = -1;
  return {};
}

QByteArray HTTPSocket::Post(const QString& url, int timeoutSeconds) {
  Q_UNUSED(url);
  Q_UNUSED(timeoutSeconds);
  myErrorCode = -1;
  return {};
}
