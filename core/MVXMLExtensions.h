#pragma once

#include <QString>
#include <pugixml.hpp>

// Path queries on parsed documents.
namespace MVXMLExtensions {

// The text of the first node the query selects: the value of its first child, or "" when the
// query selects nothing or the node has no child. A malformed path throws XmlException.
QString GetSimpleTextValue(const pugi::xml_node& node, const QString& path);
QString GetSimpleTextValue(const pugi::xml_node& node, const pugi::xpath_query& query);

}  // namespace MVXMLExtensions
