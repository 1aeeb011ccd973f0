#pragma once

#include <QString>
#include <exception>
#include <string>

// The application's exception family. Every kind derives directly from RuntimeException, so an
// is-a test names exactly one kind (XmlDomException is not an XmlException).
class RuntimeException : public std::exception {
 public:
  explicit RuntimeException(QString message = {}, int errorNumber = 0)
      : myMessage(std::move(message)), myErrorNumber(errorNumber),
        myWhat(myMessage.toStdString()) {}

  const QString& Message() const { return myMessage; }
  int ErrorNumber() const { return myErrorNumber; }
  const char* what() const noexcept override { return myWhat.c_str(); }

 private:
  QString myMessage;
  int myErrorNumber;
  std::string myWhat;
};

#define VETRANO_RUNTIME_EXCEPTION(Name)             \
  class Name : public RuntimeException {            \
   public:                                          \
    using RuntimeException::RuntimeException;       \
  };

VETRANO_RUNTIME_EXCEPTION(NilObjectException)
VETRANO_RUNTIME_EXCEPTION(IllegalCastException)
VETRANO_RUNTIME_EXCEPTION(KeyNotFoundException)
VETRANO_RUNTIME_EXCEPTION(OutOfMemoryException)
VETRANO_RUNTIME_EXCEPTION(OutOfBoundsException)
VETRANO_RUNTIME_EXCEPTION(RegExException)
VETRANO_RUNTIME_EXCEPTION(ShellNotAvailableException)
VETRANO_RUNTIME_EXCEPTION(StackOverflowException)
VETRANO_RUNTIME_EXCEPTION(TypeMismatchException)
VETRANO_RUNTIME_EXCEPTION(UnsupportedFormatException)
VETRANO_RUNTIME_EXCEPTION(XmlException)
VETRANO_RUNTIME_EXCEPTION(XmlDomException)

#undef VETRANO_RUNTIME_EXCEPTION
