#include "framework/Variant.h"

QString Variant::StringValue() const {
  switch (GetType()) {
    case Type::Nil:
      return {};
    case Type::Integer:
      return QString::number(std::get<qint64>(myValue));
    case Type::Double:
      return QString::number(std::get<double>(myValue), 'g', 15);
    case Type::String:
      return std::get<QString>(myValue);
    case Type::Boolean:
      return std::get<bool>(myValue) ? QStringLiteral("True") : QStringLiteral("False");
  }
  return {};
}
