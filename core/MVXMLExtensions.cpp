#include "core/MVXMLExtensions.h"

#include <cstring>

namespace MVXMLExtensions {

namespace {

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

}  // namespace

QString TextOf(const pugi::xml_node& node) {
  const pugi::xml_node child = node.first_child();
  if (!child)
    return {};
  return QString::fromUtf8(child.value());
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
    const size_t begin = myNodes.size();
    appendChildren(parent, name, myNodes);
    if (myNodes.size() > begin)
      myLiveParents.push_back({begin, myNodes.size()});
  }
}

const Nodes& ChildrenByPosition::Next() {
  myAtPosition.clear();
  size_t kept = 0;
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
