/*
 * Builds every site address from one base string kept in a function-local static, so SetBase moves
 * all pages, the version list and the report endpoint at once. Domain and SupportAddress read the
 * fixed domain constant and never follow the base.
 */
#include "support/MakerSite.h"

namespace MakerSite {

namespace {

const QString kMakerDomain = QStringLiteral("morvane.example");
const QString kMakerBase = QStringLiteral("http://www.") + kMakerDomain;

// Made on first call and shared by every address function, so a SetBase is seen by all later
// calls.
QString& base() {
  static QString theBase = kMakerBase;
  return theBase;
}

QString address(const char* path) { return base() + QLatin1String(path); }

}  // namespace

QString Domain() { return kMakerDomain; }
QString SupportAddress() { return QStringLiteral("support@") + kMakerDomain; }

QString Base() { return base(); }

// An empty text restores the default instead of leaving bare paths: after SetBase(""), HomePage()
// is the maker's base followed by "/".
void SetBase(const QString& newBase) { base() = newBase.isEmpty() ? kMakerBase : newBase; }

QString HomePage() { return address("/"); }
QString ProductPage() { return address("/vetrano/"); }
QString KessringPage() { return address("/kessring/"); }
QString TessalyPage() { return address("/tessaly/"); }
QString Manual() { return address("/downloads/VetranoPresentation.pdf"); }
QString VersionList() { return address("/vetrano/version.plist"); }
QString ReportEndpoint() { return address("/emu.php"); }

}  // namespace MakerSite
