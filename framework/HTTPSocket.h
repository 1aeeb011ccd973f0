#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

// A small HTTP/1.0 client: a new socket per use.
class HTTPSocket : public QObject {
  Q_OBJECT

 public:
  // Form fields in the order they go out.
  using FormData = QList<QPair<QString, QString>>;

  explicit HTTPSocket(QObject* parent = nullptr);
  ~HTTPSocket() override;

  // When true, a synchronous call runs the event loop while it waits.
  bool yield = false;

  void SetFormData(const FormData& form);

  // Synchronous requests; they return the reply body. ErrorCode tells how they ended.
  QByteArray Get(const QString& url, int timeoutSeconds);
  QByteArray Post(const QString& url, int timeoutSeconds);

  int ErrorCode() const { return myErrorCode; }

 private:
  FormData myForm;
  int myErrorCode = 0;
};
