// Any bytes as a preferences file: reading must not crash or hang, and whatever it reads must
// write out and read back to the same text once the values have settled.
#include "framework/Dictionary.h"
#include "framework/RuntimeException.h"
#include "prefs/XMLDictionary.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

std::shared_ptr<Dictionary> reread(const QString& text) {
  auto d = std::make_shared<Dictionary>();
  if (!XMLDictionary::LoadXML(d, text))
    abort();
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  static const QString path = dir.filePath(QStringLiteral("fuzz.plist"));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      abort();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
  }

  auto d = std::make_shared<Dictionary>();
  try {
    XMLDictionary::LoadXML(d, FolderItem(path));
  } catch (const RuntimeException&) {
    // A plist root without an element child and an unreadable date are raised to the caller.
  }

  // Numbers and dates may settle on the first pass; after that the text is a fixed point.
  for (const bool plist : {true, false}) {
    const QString first = XMLDictionary::ExportXMLString(reread(XMLDictionary::ExportXMLString(d, plist)), plist);
    const QString second = XMLDictionary::ExportXMLString(reread(first), plist);
    if (first != second)
      abort();
  }
  return 0;
}
