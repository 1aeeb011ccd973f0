#pragma once

#include "framework/Dictionary.h"
#include "framework/FolderItem.h"

#include <QString>
#include <memory>
#include <pugixml.hpp>

// Serialises a Dictionary (holding values of any kind, containers to any depth) to XML and
// merges such XML back into a Dictionary. Dates are written in ISO 8601 in UTC, as other
// property-list tools write them; characters XML cannot carry are written as U+FFFD. Two
// dialects: the Apple property list ("plist", version 1.0) and "xmldict" (version 1.1).
namespace XMLDictionary {

// The document for d, or null after a failure (reported in the fatal-error window).
std::unique_ptr<pugi::xml_document> ExportXML(const std::shared_ptr<Dictionary>& d, bool plist);
// The document as text, with the dialect's DOCTYPE line after the XML declaration. Raises
// NilObjectException when d is null or the document could not be made.
QString ExportXMLString(const std::shared_ptr<Dictionary>& d, bool plist);
// Replaces the content of f with the text. The old content stays until the new text is wholly
// on disk. False when the file cannot be written; raises NilObjectException when f is Nil.
bool SaveXML(const std::shared_ptr<Dictionary>& d, const FolderItem& f, bool plist);

// Merge the entries of a file, a text or a parsed document into d: keys present there take
// the new values, other keys of d stay. False when the file is not a regular file that can be
// read (nothing else is waited on), its bytes are not exactly text in the encoding it names
// (UTF-8 when it names none), the text is not well-formed XML or declares entities, or the root
// or its version is refused. The file form raises
// NilObjectException when d or f is Nil; all forms raise NilObjectException for a "plist" root
// without an element child, and pass on the error of a date text that cannot be read.
bool LoadXML(const std::shared_ptr<Dictionary>& d, const FolderItem& f);
bool LoadXML(const std::shared_ptr<Dictionary>& d, const QString& s);
bool LoadXML(const std::shared_ptr<Dictionary>& d, const pugi::xml_document& doc);

}  // namespace XMLDictionary
