#pragma once

#include "framework/HTTPSocket.h"

#include <QString>
#include <QStringList>

// Fetches the maker's published version list, reads the published version, release notes,
// product page and download addresses out of it by plain text search, compares the published
// version with the installed one and ends every check in exactly one Finished.
class MacPADVersionCheckSocket : public HTTPSocket {
  Q_OBJECT

 public:
  // Result codes of Finished.
  static constexpr int NoNewVersion = 0;
  static constexpr int ArgumentMissing = 1;
  static constexpr int SocketFailure = 2;
  static constexpr int NotAVersionList = 3;
  static constexpr int VersionNotFound = 4;
  static constexpr int NewVersionFound = 5;

  // The classes of getCharType.
  static constexpr int NumberChar = 1;
  static constexpr int StringChar = 2;
  static constexpr int PeriodChar = 3;

  static constexpr int kDefaultSilenceLimitMs = 30 * 1000;
  static constexpr int kDefaultWholeLimitMs = 5 * 60 * 1000;
  static constexpr int kDefaultQuitGraceMs = 2000;
  // The texts of the checks that a limit ended, or that got no whole reply, as socket failures.
  static inline const QString kNoAnswerText = QStringLiteral("The server did not answer in time");
  static inline const QString kTooLongText = QStringLiteral("The server took too long to send the version list");
  static inline const QString kQuitText = QStringLiteral("The check was stopped, the application quits");
  static inline const QString kCutReplyText = QStringLiteral("The server's reply was cut short");
  static inline const QString kBadReplyText = QStringLiteral("The server's reply could not be read");

  explicit MacPADVersionCheckSocket(QObject* parent = nullptr);

  // A check ends as a socket failure after this long without progress, and after this long in
  // all, whatever the server sends; a quit asked for meanwhile leaves it quitGraceMs at most.
  int silenceLimitMs = kDefaultSilenceLimitMs;
  int wholeLimitMs = kDefaultWholeLimitMs;

  // Starts a check of the list at url against the installed version. An empty argument ends
  // the check (with Finished) before this returns; otherwise the outcome comes later.
  void CheckVersion(const QString& url, const QString& currentVersion);

  QString ErrorMessage() const { return pErrorMessage; }
  QString ReleaseNotes() const { return pReleaseNotes; }
  QString NewVersion() const { return pNewVersion; }
  QString ProductPageURL() const { return pProductPageURL; }
  // The download address at index (from 0); empty when there is none.
  QString DownloadURL(int index) const;
  int DownloadURLCount() const { return int(pDownloadURLs.size()); }

  // The handlers of the socket's own events, open to a caller that has the reply in hand.
  void HandlePageReceived(const QString& url, int status, const InternetHeaders& headers, const QByteArray& content);
  void HandleError(int code);

  // True when the published version is newer than the installed one (both lower-cased).
  static bool compareVersion(const QString& newVersion, const QString& currentVersion);
  // Runs of digits, runs of other characters and single periods, in order.
  static void splitVersion(const QString& version, QStringList& parts);
  static QString translateEntities(const QString& text);
  // The class of the first character: NumberChar, PeriodChar, or StringChar (also for "").
  static int getCharType(const QString& c);

 Q_SIGNALS:
  void Finished(int code);

 private:
  void returnError(int code, const QString& text);

  QString pNewVersion;
  QString pCurrentVersion;
  QString pReleaseNotes;
  QString pErrorMessage;
  QString pProductPageURL;
  QStringList pDownloadURLs;
};
