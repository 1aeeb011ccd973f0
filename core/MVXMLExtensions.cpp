/*
 * Walks pugixml trees directly in place of positional path queries, and resolves character and
 * entity references that the parser leaves in text nodes. Children, FirstChild and
 * ChildrenByPosition find elements through isElementNamed, which counts each step in
 * theVisitedNodes; ChildrenByPosition::Next also counts each node it hands out, and VisitedNodes
 * reports the total. BytesOf gives a text node's bytes without a copy when there is no "&" to
 * resolve, and otherwise builds a resolved copy through ResolveReferences. TextOf and
 * GetSimpleTextValue decode those bytes as UTF-8.
 */
#include "core/MVXMLExtensions.h"

#include <cstring>
#include <string_view>

namespace MVXMLExtensions {

namespace {

// Shared by every walk in this file and never reset; only VisitedNodes reads it.
std::uint64_t theVisitedNodes = 0;

bool isElementNamed(const pugi::xml_node& node, const char* name) {
  ++theVisitedNodes;
  return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

void appendChildren(const pugi::xml_node& parent, const char* name, Nodes& children) {
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
    if (isElementNamed(child, name))
      children.push_back(child);
}

// Appends the character of "&#" digits ";" (decimal, or hexadecimal after "x"), text pointing
// past the "#", and returns where the reference ends; appends nothing when there is none.
const char* appendCharacterReference(const char* text, const char* end, QByteArray& resolved) {
  const bool hex = text < end && *text == 'x';
  const char* digit = hex ? text + 1 : text;
  const char* first = digit;
  char32_t code = 0;
  constexpr char32_t kBeyond = 0x110000;
  for (; digit < end; ++digit) {
    int value = -1;
    if (*digit >= '0' && *digit <= '9')
      value = *digit - '0';
    else if (hex && *digit >= 'a' && *digit <= 'f')
      value = *digit - 'a' + 10;
    else if (hex && *digit >= 'A' && *digit <= 'F')
      value = *digit - 'A' + 10;
    if (value < 0)
      break;
    // The clamp stops long digit runs from wrapping: once code reaches kBeyond it stays there and
    // later becomes U+FFFD.
    code = qMin<char32_t>(kBeyond, code * (hex ? 16 : 10) + char32_t(value));
  }
  // With "&#x;", "&#12" at the end of the text, or "&#12a", nothing is appended; the caller sees
  // the unchanged size and keeps the "&".
  if (digit == first || digit == end || *digit != ';')
    return text;
  // U+0000 is kept as a character of its own: the text goes on after it.
  if (code >= kBeyond || (code >= 0xD800 && code <= 0xDFFF))
    code = 0xFFFD;
  // Standard UTF-8 encoding, e.g. "&#xE9;" gives 0xE9, which is written as 0xC3 0xA9.
  if (code < 0x80) {
    resolved.append(char(code));
  } else if (code < 0x800) {
    resolved.append(char(0xC0 | (code >> 6)));
    resolved.append(char(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    resolved.append(char(0xE0 | (code >> 12)));
    resolved.append(char(0x80 | ((code >> 6) & 0x3F)));
    resolved.append(char(0x80 | (code & 0x3F)));
  } else {
    resolved.append(char(0xF0 | (code >> 18)));
    resolved.append(char(0x80 | ((code >> 12) & 0x3F)));
    resolved.append(char(0x80 | ((code >> 6) & 0x3F)));
    resolved.append(char(0x80 | (code & 0x3F)));
  }
  return digit + 1;
}

// The same for the five entities that XML defines, text pointing past the "&".
const char* appendEntityReference(const char* text, const char* end, QByteArray& resolved) {
  static constexpr struct {
    std::string_view name;
    char character;
  } kEntities[] = {{"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"quot;", '"'}, {"apos;", '\''}};
  const std::string_view rest(text, size_t(end - text));
  for (const auto& entity : kEntities) {
    // A name matches only with its ";", so "&amp;lt;" yields "&" and leaves "lt;" as literal text;
    // resolution is not repeated.
    if (rest.substr(0, entity.name.size()) == entity.name) {
      resolved.append(entity.character);
      return text + entity.name.size();
    }
  }
  return text;
}

}  // namespace

QByteArray BytesOf(const pugi::xml_node& node) {
  const pugi::xml_node child = node.first_child();
  if (!child)
    return {};
  const char* value = child.value();
  const size_t length = std::strlen(value);
  // Only the first child is read, and CDATA or other non-text children come back raw even when
  // they hold "&".
  if (child.type() != pugi::node_pcdata || !std::memchr(value, '&', length))
    return QByteArray::fromRawData(value, qsizetype(length));  // nothing to resolve: no copy
  return ResolveReferences(value, length);
}

QString TextOf(const pugi::xml_node& node) { return QString::fromUtf8(BytesOf(node)); }

QByteArray ResolveReferences(const char* text, size_t length) {
  const char* end = text + length;
  const char* amp = static_cast<const char*>(std::memchr(text, '&', length));
  if (!amp)
    return QByteArray(text, qsizetype(length));

  QByteArray resolved;
  // No reference encodes to more bytes than it is written with, and an unresolved "&" stays one
  // byte, so this single reservation is enough.
  resolved.reserve(qsizetype(length));
  const char* from = text;
  while (amp) {
    resolved.append(from, amp - from);
    const char* next = amp + 1;
    const qsizetype before = resolved.size();
    if (next < end && *next == '#')
      next = appendCharacterReference(next + 1, end, resolved);
    else
      next = appendEntityReference(next, end, resolved);
    // A size check works even for "&#0;", which appends a NUL byte. For example, "a&b;&lt;"
    // becomes "a&b;<": the "&" before "b" is kept and the scan resumes at "b".
    if (resolved.size() == before) {
      resolved.append('&');  // not a reference: it stands as it came
      next = amp + 1;
    }
    from = next;
    amp = static_cast<const char*>(std::memchr(from, '&', size_t(end - from)));
  }
  resolved.append(from, end - from);
  return resolved;
}

QString GetSimpleTextValue(const pugi::xml_node& node, const pugi::xpath_query& query) {
  return TextOf(query.evaluate_node(node).node());
}

Nodes Children(const Nodes& parents, const char* name) {
  Nodes children;
  for (const pugi::xml_node& parent : parents)
    appendChildren(parent, name, children);
  return children;
}

pugi::xml_node FirstChild(const Nodes& parents, const char* name) {
  for (const pugi::xml_node& parent : parents)
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
      if (isElementNamed(child, name))
        return child;
  return {};
}

ChildrenByPosition::ChildrenByPosition(const Nodes& parents, const char* name) {
  for (const pugi::xml_node& parent : parents) {
    // Each parent's matches form one contiguous slice of myNodes. For parents A with three
    // matching children and B with one, myNodes is [a0,a1,a2,b0] with ranges {0,3} and {3,4}; a
    // parent with no match gets no range.
    const size_t begin = myNodes.size();
    appendChildren(parent, name, myNodes);
    if (myNodes.size() > begin)
      myLiveParents.push_back({begin, myNodes.size()});
  }
}

const Nodes& ChildrenByPosition::Next() {
  myAtPosition.clear();
  size_t kept = 0;
  // Continuing that example, the calls give [a0,b0] and then B is dropped, then [a1], then [a2],
  // then empty. The returned reference is overwritten by the next call.
  for (const Range& parent : myLiveParents) {
    ++theVisitedNodes;
    myAtPosition.push_back(myNodes[parent.begin + myPosition]);
    if (parent.begin + myPosition + 1 < parent.end)
      myLiveParents[kept++] = parent;
  }
  myLiveParents.resize(kept);
  ++myPosition;
  return myAtPosition;
}

std::uint64_t VisitedNodes() { return theVisitedNodes; }

}  // namespace MVXMLExtensions
