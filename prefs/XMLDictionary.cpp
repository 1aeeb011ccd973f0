#include "prefs/XMLDictionary.h"

#include "framework/Collection.h"
#include "framework/Platform.h"
#include "framework/RuntimeException.h"
#include "framework/Text.h"
#include "prefs/MVGlobals.h"

#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QXmlStreamReader>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <unordered_set>

namespace XMLDictionary {

namespace {

const char* const kPlistDocType =
    "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">";
const char* const kXmlDictDocType =
    "<!DOCTYPE xmldict PUBLIC \"-//Olvenmoor//DTD XMLDICT 1.1//EN\" "
    "\"http://www.olvenmoor.com/DTDs/XMLDictionary-1.1.dtd\">";

// Base64 lines of data and file elements carry 45 bytes each.
constexpr int kBase64LineBytes = 45;

// Deeper nesting is refused as malformed, so that a hostile file cannot exhaust the stack of
// the recursive walks (reading here, writing and freeing the containers later).
constexpr int kMaxNesting = 256;

constexpr unsigned kParseFlags =
    pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_comments | pugi::parse_pi;

template <class Node>
Node required(Node node) {
  if (!node)
    throw NilObjectException(QStringLiteral("XML node could not be created"));
  return node;
}

std::string utf8(const QString& text) { return text.toStdString(); }

struct StringWriter : pugi::xml_writer {
  std::string text;
  void write(const void* data, size_t size) override {
    text.append(static_cast<const char*>(data), size);
  }
};

// ---- writing ----

int storageCount(const Variant& storage) {
  if (const auto dictionary = storage.DictionaryValue())
    return dictionary->Count();
  if (const auto collection = storage.CollectionValue())
    return collection->Count();
  return 0;
}

Variant storageKey(const Variant& storage, int i) {
  if (const auto dictionary = storage.DictionaryValue())
    return dictionary->Key(i);
  return {};
}

Variant storageValue(const Variant& storage, int i) {
  if (const auto dictionary = storage.DictionaryValue())
    return dictionary->ValueAt(i);
  if (const auto collection = storage.CollectionValue())
    return collection->Item(i + 1);
  return {};
}

const void* storageIdentity(const Variant& storage) {
  if (const auto dictionary = storage.DictionaryValue())
    return dictionary.get();
  if (const auto collection = storage.CollectionValue())
    return collection.get();
  return nullptr;
}

QString layoutText(int level) { return Platform::EndOfLine() + QString(level, u'\t'); }

void indentNode(pugi::xml_node node, int level, bool closing) {
  const std::string text = utf8(layoutText(level));
  required(node.parent().insert_child_before(pugi::node_pcdata, node)).set_value(text.c_str());
  if (closing)
    required(node.append_child(pugi::node_pcdata)).set_value(text.c_str());
}

// XML cannot carry the control characters other than tab, line feed and carriage return, nor
// U+FFFE and U+FFFF, not even as character references: written as they are they would make a
// file that no XML reader accepts, so each becomes the replacement character.
QString xmlCharacters(QString text) {
  for (QChar& c : text) {
    const char16_t u = c.unicode();
    if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF)
      c = QChar::ReplacementCharacter;
  }
  return text;
}

void appendText(pugi::xml_node element, const QString& text) {
  const QByteArray bytes = xmlCharacters(text).toUtf8();
  required(element.append_child(pugi::node_pcdata)).set_value(bytes.constData(), size_t(bytes.size()));
}

// "-#.0##############": integer digits, a point and one to fifteen fraction digits.
QString formatReal(double value) {
  QString text = QString::number(value, 'f', 15);
  const qsizetype point = text.indexOf(u'.');
  if (point < 0)
    return text;
  qsizetype end = text.size();
  while (end > point + 2 && text[end - 1] == u'0')
    --end;
  text.truncate(end);
  return text;
}

void appendBase64Lines(pugi::xml_node element, const QByteArray& bytes, int level) {
  for (qsizetype start = 0; start < bytes.size(); start += kBase64LineBytes) {
    const QString line = QString::fromLatin1(bytes.mid(start, kBase64LineBytes).toBase64());
    appendText(element, line);
    indentNode(element.last_child(), level, false);
  }
}

void parseStorage(const Variant& storage, pugi::xml_node node, std::unordered_set<const void*>& visited,
                  int level, bool plist) {
  const void* identity = storageIdentity(storage);
  if (identity && !visited.insert(identity).second)
    return;
  const int count = storageCount(storage);
  for (int i = 0; i < count; ++i) {
    const Variant key = storageKey(storage, i);
    if (!key.IsNil()) {
      pugi::xml_node keyElement = required(node.append_child("key"));
      appendText(keyElement, key.StringValue());
      indentNode(keyElement, level, false);
    }

    const Variant value = storageValue(storage, i);
    pugi::xml_node element;
    bool closing = false;
    auto append = [&](const char* name) { element = required(node.append_child(name)); };
    switch (value.GetType()) {
      case Variant::Type::Integer:
        append("integer");
        appendText(element, QString::number(value.IntegerValue()));
        break;
      case Variant::Type::Double:
        append("real");
        appendText(element, formatReal(value.DoubleValue()));
        break;
      case Variant::Type::Date:
        append("date");
        appendText(element, value.DateValue().ISO8601Value());
        break;
      case Variant::Type::String:
        append("string");
        appendText(element, value.StringValue());
        break;
      case Variant::Type::Boolean:
        append(value.BooleanValue() ? "true" : "false");
        break;
      case Variant::Type::Color:
        if (plist) {
          append("false");
        } else {
          append("color");
          appendText(element, u'#' + QString::number(value.ColorValue().RGB(), 16).toUpper());
        }
        break;
      case Variant::Type::Dictionary:
      case Variant::Type::Collection:
        append(value.GetType() == Variant::Type::Dictionary ? "dict" : "array");
        parseStorage(value, element, visited, level + 1, plist);
        closing = true;
        break;
      case Variant::Type::MemoryBlock:
        append("data");
        appendBase64Lines(element, value.MemoryBlockValue().Data(), level);
        closing = true;
        break;
      case Variant::Type::FolderItem:
        if (plist) {
          append("false");
        } else {
          append("file");
          appendBase64Lines(element, value.FolderItemValue().GetSaveInfo(), level);
          closing = true;
        }
        break;
      case Variant::Type::Nil:
      default:
        append(plist ? "false" : "null");
        break;
    }
    indentNode(element, level, closing);
  }
}

void parseStorage(const Variant& storage, pugi::xml_node node, bool plist) {
  std::unordered_set<const void*> visited;
  parseStorage(storage, node, visited, 1, plist);
}

// The XML library writes a carriage return in text as it is, and a parser turns it into a line
// feed; escaping text ourselves (as a character reference) brings it back unchanged. The layout
// nodes are left alone: their line ends are meant as line ends.
std::string escaped(const char* text, bool attribute) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += attribute ? "&quot;" : "\"";
        break;
      default:
        if (c < 32 && (c == '\r' || attribute || (c != '\t' && c != '\n')))
          out += "&#" + std::to_string(c) + ';';
        else
          out += char(c);
    }
  }
  return out;
}

bool isLayout(const char* text) {
  const std::string lineEnd = utf8(Platform::EndOfLine());
  if (std::strncmp(text, lineEnd.c_str(), lineEnd.size()) != 0)
    return false;
  for (const char* p = text + lineEnd.size(); *p; ++p)
    if (*p != '\t')
      return false;
  return true;
}

void escapeForOutput(pugi::xml_node root) {
  struct Escaper : pugi::xml_tree_walker {
    bool for_each(pugi::xml_node& node) override {
      if (node.type() == pugi::node_pcdata && !isLayout(node.value()))
        node.set_value(escaped(node.value(), false).c_str());
      for (pugi::xml_attribute attribute : node.attributes())
        attribute.set_value(escaped(attribute.value(), true).c_str());
      return true;
    }
  } escaper;
  root.traverse(escaper);
}

// ---- reading ----

// pugixml builds a tree from much that is not XML: a second root, text after the root, an
// undefined entity kept as text, a stray "&" or "<". A strict reader decides first whether the
// text is XML at all. It also refuses entity declarations: pugixml would leave their references
// unexpanded, so the values read would not be the ones the file holds.
void requireWellFormed(const QString& text) {
  QXmlStreamReader reader(text);
  reader.setNamespaceProcessing(false);
  while (!reader.atEnd()) {
    const QXmlStreamReader::TokenType token = reader.readNext();
    if (token == QXmlStreamReader::DTD && !reader.entityDeclarations().isEmpty())
      throw XmlException(QStringLiteral("Entity declarations are not supported"));
    if (token == QXmlStreamReader::EntityReference)
      throw XmlException(QStringLiteral("Undefined entity ") + reader.name().toString());
  }
  if (reader.hasError())
    throw XmlException(reader.errorString());
}

// The name in the XML declaration's encoding attribute; empty when there is none.
QByteArray declaredEncoding(const QByteArray& bytes) {
  if (!bytes.startsWith("<?xml"))
    return {};
  const qsizetype end = bytes.indexOf("?>");
  if (end < 0)
    return {};
  static const QRegularExpression attribute(
      QStringLiteral("\\sencoding\\s*=\\s*([\"'])([A-Za-z][A-Za-z0-9._-]*)\\1"));
  const QRegularExpressionMatch match = attribute.match(QString::fromLatin1(bytes.left(end)));
  return match.hasMatch() ? match.captured(2).toLatin1() : QByteArray();
}

// The text of a file in the encoding it names: a byte-order mark, else its XML declaration, else
// UTF-8, as XML readers take it. Nothing unless the bytes are exactly that text: one stray byte
// read in another encoding would turn every other non-ASCII character into something else, and a
// byte the decoder replaced would be written back as U+FFFD by the next save. Not every decoder
// reports what it replaces or drops (UTF-16 lets a lone surrogate through, a few ICU ones drop a
// sequence cut short), so the text must also be whole UTF-16 and encode back to the very bytes it
// came from. That refuses, too, the rare file that holds the second byte form of a character that
// has two.
std::optional<QString> decodeFile(const QByteArray& bytes) {
  QByteArray name;
  if (const std::optional<QStringConverter::Encoding> byteOrder = QStringConverter::encodingForData(bytes, u'<'))
    name = QStringConverter::nameForEncoding(*byteOrder);
  else
    name = declaredEncoding(bytes);
  if (name.isEmpty())
    name = QByteArrayLiteral("UTF-8");
  // Built where they stay: a converter moved or assigned after it was made no longer counts its
  // errors for the encodings that ICU handles. The byte-order mark is kept as U+FEFF so that
  // the text encodes back to it.
  QStringDecoder decoder(name.constData(),
                         QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
  QStringEncoder encoder(name.constData(), QStringConverter::Flag::Stateless);
  if (!decoder.isValid() || !encoder.isValid())
    return std::nullopt;
  QString text = decoder.decode(bytes);
  if (decoder.hasError() || !QStringView(text).isValidUtf16())
    return std::nullopt;
  const QByteArray back = encoder.encode(text);
  if (encoder.hasError() || back != bytes)
    return std::nullopt;
  if (text.startsWith(QChar::ByteOrderMark))
    text.remove(0, 1);
  return text;
}

QString nodeContents(const pugi::xml_node& node) {
  QString text;
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_pcdata) {
      text += QString::fromUtf8(child.value());
    } else {
      StringWriter writer;
      child.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
      text += QString::fromStdString(writer.text);
    }
  }
  return text;
}

void storeValue(const Variant& key, const Variant& value, const Variant& storage) {
  if (const auto dictionary = storage.DictionaryValue()) {
    if (!key.IsNil())
      dictionary->SetValue(key.StringValue(), value);
  } else if (const auto collection = storage.CollectionValue()) {
    collection->Add(value);
  }
}

Variant storageByKey(const Variant& storage, const Variant& key) {
  const auto dictionary = storage.DictionaryValue();
  if (dictionary && !key.IsNil() && dictionary->HasKey(key.StringValue()))
    return dictionary->Value(key.StringValue());
  return {};
}

// The leading hexadecimal digits of a text, as an RGB value; 0 when there are none.
quint32 hexOf(const QString& text) {
  quint32 value = 0;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    int digit = -1;
    if (u >= u'0' && u <= u'9')
      digit = u - u'0';
    else if (u >= u'a' && u <= u'f')
      digit = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
      digit = u - u'A' + 10;
    if (digit < 0)
      break;
    value = ((value << 4) | quint32(digit)) & 0xFFFFFF;
  }
  return value;
}

QByteArray base64Bytes(const QString& text) { return Text::DecodeBase64(text.toLatin1()); }

template <class Container>
std::shared_ptr<Container> newContainer(const char* location) {
  try {
    return std::make_shared<Container>();
  } catch (const std::bad_alloc&) {
    MVGlobals::ReportNoMemory(QString::fromLatin1(location));
    return nullptr;
  }
}

void parseXML(const pugi::xml_node& node, const Variant& storage, int depth) {
  if (depth > kMaxNesting)
    throw XmlException(QStringLiteral("Elements nested too deeply"));
  Variant pendingKey;
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element)
      continue;
    const char* name = child.name();
    auto is = [name](const char* candidate) { return std::strcmp(name, candidate) == 0; };
    if (pendingKey.IsNil() && is("key")) {
      pendingKey = nodeContents(child);
      continue;
    }

    bool store = true;
    Variant value;
    if (is("null")) {
    } else if (is("integer")) {
      value = Text::IntegerOf(Text::Val(nodeContents(child)));
    } else if (is("real")) {
      value = Text::Val(nodeContents(child));
    } else if (is("date")) {
      value = Date::FromString(nodeContents(child));
    } else if (is("string")) {
      value = nodeContents(child);
    } else if (is("dict")) {
      std::shared_ptr<Dictionary> dictionary = storageByKey(storage, pendingKey).DictionaryValue();
      if (!dictionary)
        dictionary = newContainer<Dictionary>("Location XD/PX1");
      if (dictionary)
        parseXML(child, dictionary, depth + 1);
      value = dictionary;
    } else if (is("array")) {
      std::shared_ptr<Collection> collection = newContainer<Collection>("Location XD/PX2");
      if (collection)
        parseXML(child, collection, depth + 1);
      value = collection;
    } else if (is("data")) {
      value = MemoryBlock(base64Bytes(nodeContents(child)));
    } else if (is("file")) {
      value = FolderItem::GetFolderItem(base64Bytes(nodeContents(child)));
    } else if (is("true")) {
      value = true;
    } else if (is("false")) {
      value = false;
    } else if (is("color")) {
      value = Color::FromRGB(hexOf(nodeContents(child).mid(1)));
    } else {
      store = false;
    }
    if (store)
      storeValue(pendingKey, value, storage);
    pendingKey = Variant();
  }
}

}  // namespace

std::unique_ptr<pugi::xml_document> ExportXML(const std::shared_ptr<Dictionary>& d, bool plist) {
  try {
    std::unique_ptr<pugi::xml_document> doc(new (std::nothrow) pugi::xml_document);
    if (!doc)
      MVGlobals::ReportNoMemory(QStringLiteral("Location XD/EX"));
    pugi::xml_node document = *required(doc.get());
    if (plist) {
      pugi::xml_node root = document.append_child("plist");
      if (!root)
        MVGlobals::ReportNoMemory(QStringLiteral("Location XD/RO"));
      required(required(root).append_attribute("version")).set_value("1.0");
      pugi::xml_node dict = root.append_child("dict");
      if (!dict)
        MVGlobals::ReportNoMemory(QStringLiteral("Location XD/DI"));
      parseStorage(d, required(dict), true);
      indentNode(root, 0, true);
      indentNode(dict, 0, true);
    } else {
      pugi::xml_node root = required(document.append_child("xmldict"));
      required(root.append_attribute("version")).set_value("1.1");
      parseStorage(d, root, false);
      indentNode(root, 0, true);
    }
    required(document.append_child(pugi::node_pcdata)).set_value(utf8(Platform::EndOfLine()).c_str());
    return doc;
  } catch (...) {
    MVGlobals::ReportNoMemory(QStringLiteral("Location XD/EXX"));
    return nullptr;
  }
}

QString ExportXMLString(const std::shared_ptr<Dictionary>& d, bool plist) {
  if (!d)
    throw NilObjectException(QStringLiteral("No dictionary to export"));
  const std::unique_ptr<pugi::xml_document> doc = ExportXML(d, plist);
  if (!doc)
    throw NilObjectException(QStringLiteral("The XML document could not be made"));

  escapeForOutput(*doc);
  pugi::xml_node declaration = required(doc->prepend_child(pugi::node_declaration));
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  StringWriter writer;
  doc->save(writer, "", pugi::format_raw | pugi::format_no_escapes, pugi::encoding_utf8);
  QString text = QString::fromStdString(writer.text);

  const QString lineEnd = Platform::EndOfLine();
  const qsizetype lineBreak = text.indexOf(lineEnd);
  const qsizetype split = lineBreak < 0 ? 0 : lineBreak + lineEnd.size();
  text.insert(split, QString::fromLatin1(plist ? kPlistDocType : kXmlDictDocType) + lineEnd);
  return text;
}

bool SaveXML(const std::shared_ptr<Dictionary>& d, const FolderItem& f, bool plist) {
  if (f.IsNil())
    throw NilObjectException(QStringLiteral("No file to save to"));
  // The text is made before the file is touched, and the old file is replaced only once the
  // new one is complete: a failure at any point leaves the old content as it was.
  const QByteArray bytes = ExportXMLString(d, plist).toUtf8();
  QSaveFile file(f.AbsolutePath());
  if (!file.open(QIODevice::WriteOnly))
    return false;
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

bool LoadXML(const std::shared_ptr<Dictionary>& d, const FolderItem& f) {
  if (!d || f.IsNil())
    throw NilObjectException(QStringLiteral("No dictionary or no file to load"));
  const std::optional<QByteArray> bytes = f.ReadAll();
  if (!bytes)
    return false;
  const std::optional<QString> text = decodeFile(*bytes);
  if (!text)
    return false;
  return LoadXML(d, *text);
}

bool LoadXML(const std::shared_ptr<Dictionary>& d, const QString& s) {
  try {
    std::unique_ptr<pugi::xml_document> doc(new (std::nothrow) pugi::xml_document);
    if (!doc)
      MVGlobals::ReportNoMemory(QStringLiteral("Location XD/LX1"));
    required(doc.get());
    requireWellFormed(s);
    const QByteArray bytes = s.toUtf8();
    const pugi::xml_parse_result result =
        doc->load_buffer(bytes.constData(), size_t(bytes.size()), kParseFlags, pugi::encoding_utf8);
    if (!result)
      throw XmlException(QString::fromUtf8(result.description()));
    return LoadXML(d, *doc);
  } catch (const XmlException&) {
    return false;
  }
}

bool LoadXML(const std::shared_ptr<Dictionary>& d, const pugi::xml_document& doc) {
  try {
    const pugi::xml_node root = required(doc.document_element());
    const Variant storage(d);
    if (std::strcmp(root.name(), "plist") == 0) {
      pugi::xml_node first = root.first_child();
      while (first && first.type() != pugi::node_element)
        first = first.next_sibling();
      required(first);
      if (std::strcmp(first.name(), "dict") != 0)
        return false;
      if (Text::Val(QString::fromUtf8(root.attribute("version").value())) > 1.0)
        return false;
      parseXML(first, storage, 1);
      return true;
    }
    if (Text::Val(QString::fromUtf8(root.attribute("version").value())) > 1.1)
      return false;
    parseXML(root, storage, 1);
    return true;
  } catch (const XmlException&) {
    return false;
  }
}

}  // namespace XMLDictionary
