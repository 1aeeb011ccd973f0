#pragma once

#include "framework/Color.h"
#include "framework/Date.h"
#include "framework/FolderItem.h"
#include "framework/MemoryBlock.h"

#include <QString>
#include <memory>
#include <variant>

class Collection;
class Dictionary;

// A value of one of the framework's kinds. Converting to text gives the value's usual text form.
// Dictionaries and collections are held by reference: copies of a Variant share the container,
// and equality of containers is identity.
class Variant {
 public:
  enum class Type {
    Nil,
    Integer,
    Double,
    Date,
    String,
    Boolean,
    Color,
    Dictionary,
    Collection,
    MemoryBlock,
    FolderItem
  };

  Variant() = default;
  Variant(const QString& value) : myValue(value) {}
  Variant(const char* value) : myValue(QString::fromUtf8(value)) {}
  Variant(bool value) : myValue(value) {}
  Variant(int value) : myValue(qint64(value)) {}
  Variant(qint64 value) : myValue(value) {}
  Variant(double value) : myValue(value) {}
  Variant(const Date& value) : myValue(value) {}
  Variant(const Color& value) : myValue(value) {}
  Variant(const MemoryBlock& value) : myValue(value) {}
  // A Nil item or a null container makes a Nil value.
  Variant(const FolderItem& value);
  Variant(std::shared_ptr<Dictionary> value);
  Variant(std::shared_ptr<Collection> value);

  Type GetType() const { return Type(myValue.index()); }
  bool IsNil() const { return GetType() == Type::Nil; }
  QString StringValue() const;

  // The numeric kinds convert among each other; any other kind gives 0.
  qint64 IntegerValue() const;
  double DoubleValue() const;
  // Numbers are True when not 0, texts when they read "True" in any letter case.
  bool BooleanValue() const;
  // These raise TypeMismatchException when the value is of another kind.
  Date DateValue() const;
  Color ColorValue() const;
  MemoryBlock MemoryBlockValue() const;
  FolderItem FolderItemValue() const;
  // The container, or null when the value is of another kind.
  std::shared_ptr<Dictionary> DictionaryValue() const;
  std::shared_ptr<Collection> CollectionValue() const;

  bool operator==(const Variant& other) const { return myValue == other.myValue; }

 private:
  // In the order of Type.
  std::variant<std::monostate, qint64, double, Date, QString, bool, Color, std::shared_ptr<Dictionary>,
               std::shared_ptr<Collection>, MemoryBlock, FolderItem>
      myValue;
};
