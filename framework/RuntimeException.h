#pragma once

#include <QString>
#include <exception>
#include <new>
#include <stdexcept>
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

// Calls handler with the given exception seen as one of the framework's kinds, or with nullptr
// when it is none of them: std::bad_alloc counts as OutOfMemoryException and std::out_of_range
// as OutOfBoundsException.
template <class Handler>
auto VisitRuntimeException(std::exception_ptr error, Handler&& handler) {
  try {
    std::rethrow_exception(error);
  } catch (const RuntimeException& e) {
    return handler(&e);
  } catch (const std::bad_alloc&) {
    const OutOfMemoryException e(QStringLiteral("out of memory"));
    return handler(&e);
  } catch (const std::out_of_range& ex) {
    const OutOfBoundsException e(QString::fromUtf8(ex.what()));
    return handler(&e);
  } catch (const std::exception& ex) {
    const RuntimeException e(QString::fromUtf8(ex.what()));
    return handler(&e);
  } catch (...) {
    return handler(static_cast<const RuntimeException*>(nullptr));
  }
}
