#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <pugixml.hpp>
#include <vector>

// Path queries on parsed documents, and the direct walks that stand in for the positional ones.
namespace MVXMLExtensions {

using Nodes = std::vector<pugi::xml_node>;

// The text of the first node the query selects: the value of its first child, or "" when the
// query selects nothing or the node has no child. Every path the parser reads is fixed, so it
// comes compiled once.
QString GetSimpleTextValue(const pugi::xml_node& node, const pugi::xpath_query& query);

// The value of the node's first child as text; "" for a null node or one without children.
// Documents are parsed with references left as they stand (a reference to U+0000 would end the
// parser's NUL-terminated text): they are resolved here, in text nodes, not in CDATA sections.
QString TextOf(const pugi::xml_node& node);
// The same as UTF-8 bytes. Where there is nothing to resolve they are the document's own: use
// them while the document lives.
QByteArray BytesOf(const pugi::xml_node& node);

// The text with its character references and the five predefined entity references replaced by
// their characters; anything else after an "&" stands as it is. A reference beyond Unicode or to
// a surrogate gives U+FFFD.
QByteArray ResolveReferences(const char* text, size_t length);

// The element children named name of every node of parents, in document order: what the path
// step parents/name selects. The parents must not contain one another.
Nodes Children(const Nodes& parents, const char* name);

// The first node that parents/name selects, or a null node.
pugi::xml_node FirstChild(const Nodes& parents, const char* name);

// The nodes that parents/name selects, handed out position by position: the nth call of Next
// gives what parents/name[position()=n] selects, in document order. Each node is visited once,
// where evaluating that path for every position would visit all of them every time.
class ChildrenByPosition {
 public:
  ChildrenByPosition(const Nodes& parents, const char* name);

  // How many nodes parents/name selects in all.
  size_t Count() const { return myNodes.size(); }
  // The nodes at the next position; empty once the longest parent is used up.
  const Nodes& Next();

 private:
  struct Range {
    size_t begin;
    size_t end;
  };
  Nodes myNodes;
  // The parents that still have a child at the current position, in document order.
  std::vector<Range> myLiveParents;
  size_t myPosition = 0;
  Nodes myAtPosition;
};

// How many nodes the walks above have stepped on since the program started; tests use it to
// bound the work a document costs.
std::uint64_t VisitedNodes();

}  // namespace MVXMLExtensions
