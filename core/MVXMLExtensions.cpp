#include "core/MVXMLExtensions.h"

#include "framework/RuntimeException.h"

namespace MVXMLExtensions {

QString GetSimpleTextValue(const pugi::xml_node& node, const pugi::xpath_query& query) {
  const pugi::xpath_node first = query.evaluate_node(node);
  const pugi::xml_node child = first.node().first_child();
  if (!child)
    return {};
  return QString::fromUtf8(child.value());
}

QString GetSimpleTextValue(const pugi::xml_node& node, const QString& path) {
  try {
    const pugi::xpath_query query(path.toUtf8().constData());
    return GetSimpleTextValue(node, query);
  } catch (const pugi::xpath_exception& e) {
    throw XmlException(QString::fromUtf8(e.what()));
  }
}

}  // namespace MVXMLExtensions
