/*
 * Converts the held value to other kinds. Text, numbers and booleans convert loosely with
 * fallbacks. Dates, colors, memory blocks and folder items must be held as such or raise
 * TypeMismatchException, and containers of another kind come back null. The folder-item and
 * container constructors store nothing for a nil item or a null pointer, so such values report
 * Nil.
 */
#include "framework/Variant.h"

#include "framework/Collection.h"
#include "framework/Dictionary.h"
#include "framework/RuntimeException.h"
#include "framework/Text.h"

Variant::Variant(const FolderItem& value) {
  if (!value.IsNil())
    myValue = value;
}

Variant::Variant(std::shared_ptr<Dictionary> value) {
  if (value)
    myValue = std::move(value);
}

Variant::Variant(std::shared_ptr<Collection> value) {
  if (value)
    myValue = std::move(value);
}

QString Variant::StringValue() const {
  switch (GetType()) {
    case Type::Nil:
      return {};
    case Type::Integer:
      return QString::number(std::get<qint64>(myValue));
    case Type::Double:
      // Fifteen significant digits, so 0.1 prints as 0.1 rather than 0.10000000000000001.
      return QString::number(std::get<double>(myValue), 'g', 15);
    case Type::Date:
      return std::get<Date>(myValue).StringValue();
    case Type::String:
      return std::get<QString>(myValue);
    case Type::Boolean:
      return std::get<bool>(myValue) ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Color:
      // Six zero-padded hex digits follow a fixed 00; toUpper also turns the h prefix into H, so
      // an RGB of 255 gives &H000000FF.
      return QStringLiteral("&h00%1").arg(std::get<Color>(myValue).RGB(), 6, 16, QChar(u'0')).toUpper();
    case Type::MemoryBlock:
      // Bytes that are not valid UTF-8 come out as Latin-1, one character per byte.
      return Text::DecodeBytes(std::get<MemoryBlock>(myValue).Data());
    case Type::FolderItem:
      return std::get<FolderItem>(myValue).AbsolutePath();
    case Type::Dictionary:
    case Type::Collection:
      return {};
  }
  // Reached only if GetType yields a value outside the enum.
  return {};
}

qint64 Variant::IntegerValue() const {
  switch (GetType()) {
    case Type::Integer:
      return std::get<qint64>(myValue);
    case Type::Double:
      return Text::Integer64Of(std::get<double>(myValue));
    case Type::String:
      // Text goes through Val, so "12abc" gives 12 and "abc" gives 0; values beyond the range are
      // held at the qint64 limits.
      return Text::Integer64Of(Text::Val(std::get<QString>(myValue)));
    case Type::Boolean:
      return std::get<bool>(myValue) ? 1 : 0;
    default:
      return 0;
  }
}

double Variant::DoubleValue() const {
  switch (GetType()) {
    case Type::Integer:
      return double(std::get<qint64>(myValue));
    case Type::Double:
      return std::get<double>(myValue);
    case Type::String:
      return Text::Val(std::get<QString>(myValue));
    case Type::Boolean:
      return std::get<bool>(myValue) ? 1 : 0;
    default:
      return 0;
  }
}

bool Variant::BooleanValue() const {
  switch (GetType()) {
    case Type::Boolean:
      return std::get<bool>(myValue);
    case Type::Integer:
      return std::get<qint64>(myValue) != 0;
    case Type::Double:
      return std::get<double>(myValue) != 0;
    case Type::String:
      // Only the word True in some letter case counts; "1" or "yes" gives false.
      return std::get<QString>(myValue).compare(u"True", Qt::CaseInsensitive) == 0;
    default:
      return false;
  }
}

namespace {
// get_if yields null for any other alternative, so a mismatch raises the framework's exception
// rather than std::bad_variant_access.
template <class T>
T valueOf(const auto& value) {
  if (const T* held = std::get_if<T>(&value))
    return *held;
  throw TypeMismatchException(QStringLiteral("Type mismatch"));
}
}  // namespace

Date Variant::DateValue() const { return valueOf<Date>(myValue); }
Color Variant::ColorValue() const { return valueOf<Color>(myValue); }
MemoryBlock Variant::MemoryBlockValue() const { return valueOf<MemoryBlock>(myValue); }
FolderItem Variant::FolderItemValue() const { return valueOf<FolderItem>(myValue); }

std::shared_ptr<Dictionary> Variant::DictionaryValue() const {
  // The constructors never store a null container, so null here means the value is of another
  // kind.
  const auto* held = std::get_if<std::shared_ptr<Dictionary>>(&myValue);
  return held ? *held : nullptr;
}

std::shared_ptr<Collection> Variant::CollectionValue() const {
  const auto* held = std::get_if<std::shared_ptr<Collection>>(&myValue);
  return held ? *held : nullptr;
}
