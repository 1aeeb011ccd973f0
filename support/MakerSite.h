#pragma once

#include <QString>

// The maker's web site: its pages, the published version list and the report endpoint, all in
// one place, with the maker's domain and support mail address. Tests point the whole site at a
// server of their own with SetBase; the domain and the mail address stay the maker's.
namespace MakerSite {

// The maker's internet domain, "morvane.example", which is also the application's organisation
// domain.
QString Domain();
// The address that the fatal-error window's support mail goes to.
QString SupportAddress();

// The site's scheme and host as the application addresses them: "http://www.morvane.example".
QString Base();
// Replaces the base, e.g. "http://127.0.0.1:40123"; an empty text restores the maker's.
void SetBase(const QString& base);

QString HomePage();
QString ProductPage();
QString KessringPage();
QString TessalyPage();
// The manual: the downloads folder's "VetranoPresentation.pdf".
QString Manual();
// The version property list that the update check reads.
QString VersionList();
// Where the feedback and bug-report forms post: plain HTTP, port 80, "/emu.php".
QString ReportEndpoint();

}  // namespace MakerSite
