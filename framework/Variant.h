#pragma once

#include <QString>
#include <variant>

// A value of one of the framework's kinds. Converting to text gives the value's usual text form.
class Variant {
 public:
  enum class Type { Nil, Integer, Double, String, Boolean };

  Variant() = default;
  Variant(const QString& value) : myValue(value) {}
  Variant(const char* value) : myValue(QString::fromUtf8(value)) {}
  Variant(bool value) : myValue(value) {}
  Variant(int value) : myValue(qint64(value)) {}
  Variant(qint64 value) : myValue(value) {}
  Variant(double value) : myValue(value) {}

  Type GetType() const { return Type(myValue.index()); }
  bool IsNil() const { return GetType() == Type::Nil; }
  QString StringValue() const;

  bool operator==(const Variant& other) const { return myValue == other.myValue; }

 private:
  std::variant<std::monostate, qint64, double, QString, bool> myValue;
};
