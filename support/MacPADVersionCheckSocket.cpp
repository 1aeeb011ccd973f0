#include "support/MacPADVersionCheckSocket.h"

#include <algorithm>

namespace {

constexpr QStringView kStringTag = u"<string>";

// Where a string value after a key was not found.
enum class Missing { Nothing, Key, StringTag, ClosingTag };

// The text of the first "<string>" after the key, up to the next "<" of any kind.
Missing stringAfterKey(const QString& s, const QString& key, QString& value) {
  const qsizetype k = s.indexOf(QLatin1Char('>') + key + QLatin1Char('<'));
  if (k < 0)
    return Missing::Key;
  const qsizetype p = s.indexOf(kStringTag, k);
  if (p < 0)
    return Missing::StringTag;
  const qsizetype v = p + kStringTag.size();
  const qsizetype e = s.indexOf(QLatin1Char('<'), v);
  if (e < 0)
    return Missing::ClosingTag;
  value = MacPADVersionCheckSocket::translateEntities(s.mid(v, e - v));
  return Missing::Nothing;
}

// An optional string value: empty when any part of it is missing.
QString optionalString(const QString& s, const QString& key) {
  QString value;
  return stringAfterKey(s, key, value) == Missing::Nothing ? value : QString();
}

QStringList downloadURLs(const QString& s) {
  constexpr QStringView kArray = u"<array>";
  constexpr QStringView kArrayEnd = u"</array>";
  constexpr QStringView kStringEnd = u"</string>";
  QStringList urls;
  const qsizetype k = s.indexOf(u">productDownloadURL<");
  const qsizetype p = k < 0 ? -1 : s.indexOf(kArray, k);
  const qsizetype e = p < 0 ? -1 : s.indexOf(kArrayEnd, p + kArray.size());
  if (e < 0)
    return urls;
  const QStringView t = QStringView(s).mid(p + kArray.size(), e - p - kArray.size());
  qsizetype i = t.indexOf(kStringTag);
  qsizetype j = i < 0 ? -1 : t.indexOf(kStringEnd, i + kStringTag.size());
  while (i >= 0 && j >= 0) {
    const qsizetype from = i + kStringTag.size();
    urls << MacPADVersionCheckSocket::translateEntities(t.mid(from, j - from).toString());
    i = t.indexOf(kStringTag, j);
    j = i < 0 ? -1 : t.indexOf(kStringEnd, i + kStringTag.size());
  }
  return urls;
}

int classOf(QChar ch) {
  if (ch == QLatin1Char('.'))
    return MacPADVersionCheckSocket::PeriodChar;
  if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
    return MacPADVersionCheckSocket::NumberChar;
  return MacPADVersionCheckSocket::StringChar;
}

// The empty part counts as a string.
int partClass(QStringView part) { return part.isEmpty() ? MacPADVersionCheckSocket::StringChar : classOf(part.at(0)); }

// The parts of a version one after the other, without keeping them: a long version from the
// network costs no more memory than its text.
class VersionParts {
 public:
  explicit VersionParts(QStringView version) : myVersion(version) {}

  // The next part; false after the last. An empty version has one empty part.
  bool next(QStringView& part) {
    if (myDone)
      return false;
    const qsizetype start = myPos;
    if (myPos < myVersion.size()) {
      const int runClass = classOf(myVersion.at(myPos++));
      if (runClass != MacPADVersionCheckSocket::PeriodChar)
        while (myPos < myVersion.size() && classOf(myVersion.at(myPos)) == runClass)
          ++myPos;
    }
    part = myVersion.mid(start, myPos - start);
    myDone = myPos >= myVersion.size();
    return true;
  }

 private:
  QStringView myVersion;
  qsizetype myPos = 0;
  bool myDone = false;
};

// Number parts by value, whatever their length: leading zeros dropped, then the longer is larger
// and equal lengths compare digit by digit.
int compareNumbers(QStringView x, QStringView y) {
  auto significant = [](QStringView digits) {
    qsizetype zeros = 0;
    while (zeros < digits.size() && digits.at(zeros) == QLatin1Char('0'))
      ++zeros;
    return digits.mid(zeros);
  };
  const QStringView a = significant(x);
  const QStringView b = significant(y);
  if (a.size() != b.size())
    return a.size() < b.size() ? -1 : 1;
  return a.compare(b);
}

}  // namespace

MacPADVersionCheckSocket::MacPADVersionCheckSocket(QObject* parent) : HTTPSocket(parent) {
  quitGraceMs = kDefaultQuitGraceMs;
  connect(this, &HTTPSocket::PageReceived, this, &MacPADVersionCheckSocket::HandlePageReceived);
  connect(this, &HTTPSocket::Error, this, &MacPADVersionCheckSocket::HandleError);
}

void MacPADVersionCheckSocket::CheckVersion(const QString& url, const QString& currentVersion) {
  pCurrentVersion = currentVersion.toLower();
  pNewVersion.clear();
  pReleaseNotes.clear();
  pErrorMessage.clear();
  if (url.isEmpty()) {
    returnError(ArgumentMissing, QStringLiteral("URL was not given"));
    return;
  }
  if (currentVersion.isEmpty()) {
    returnError(ArgumentMissing, QStringLiteral("Current version was not given"));
    return;
  }
  // A plain Get has no time limit, and a server that accepts the connection and never answers
  // would hold the check for ever: the check's own limits make sure it ends.
  GetAsync(url, {silenceLimitMs, wholeLimitMs});
}

QString MacPADVersionCheckSocket::DownloadURL(int index) const {
  return index >= 0 && index < pDownloadURLs.size() ? pDownloadURLs.at(index) : QString();
}

void MacPADVersionCheckSocket::HandlePageReceived(const QString& url, int status, const InternetHeaders& headers,
                                                  const QByteArray& content) {
  Q_UNUSED(url);
  Q_UNUSED(headers);
  if (status == 404) {
    returnError(NotAVersionList, QStringLiteral("404 error returned from server"));
    return;
  }
  const qsizetype xmlAt = content.indexOf("<?xml");
  if (xmlAt < 0) {
    returnError(NotAVersionList, QStringLiteral("File was not valid XML"));
    return;
  }
  const QString s = QString::fromUtf8(QByteArrayView(content).sliced(xmlAt));

  QString version;
  switch (stringAfterKey(s, QStringLiteral("productVersion"), version)) {
    case Missing::Key:
      returnError(VersionNotFound, QStringLiteral("productVersion tag was not found"));
      return;
    case Missing::StringTag:
      returnError(VersionNotFound, QStringLiteral("string key after productVersion tag was not found"));
      return;
    case Missing::ClosingTag:
      returnError(VersionNotFound, QStringLiteral("The closing tag for the version string was not found"));
      return;
    case Missing::Nothing:
      break;
  }
  pNewVersion = version.toLower();
  pReleaseNotes = optionalString(s, QStringLiteral("productReleaseNotes"));
  pProductPageURL = optionalString(s, QStringLiteral("productPageURL"));
  pDownloadURLs = downloadURLs(s);

  if (compareVersion(pNewVersion, pCurrentVersion))
    returnError(NewVersionFound, QStringLiteral("New version found"));
  else
    returnError(NoNewVersion, QStringLiteral("No new version"));
}

void MacPADVersionCheckSocket::HandleError(int code) {
  if (code == TimedOut) {
    switch (ExpiredLimit()) {
      case Expiry::Silence:
        returnError(SocketFailure, kNoAnswerText);
        return;
      case Expiry::Whole:
        returnError(SocketFailure, kTooLongText);
        return;
      case Expiry::Quit:
        returnError(SocketFailure, kQuitText);
        return;
      case Expiry::None:
        break;
    }
  }
  switch (code) {
    case ReplyCut:
      returnError(SocketFailure, kCutReplyText);
      break;
    case ReplyMalformed:
      returnError(SocketFailure, kBadReplyText);
      break;
    case HostNotFound:
      returnError(SocketFailure, QStringLiteral("Server not found"));
      break;
    case OutOfMemory:
      returnError(SocketFailure, QStringLiteral("Out of memory"));
      break;
    default:
      returnError(SocketFailure, QStringLiteral("Socket error ") + QString::number(code));
      break;
  }
}

void MacPADVersionCheckSocket::returnError(int code, const QString& text) {
  pErrorMessage = text;
  Close();
  Q_EMIT Finished(code);
}

bool MacPADVersionCheckSocket::compareVersion(const QString& newVersion, const QString& currentVersion) {
  VersionParts installed(currentVersion);
  VersionParts published(newVersion);
  QStringView x;
  QStringView y;
  for (;;) {
    const bool moreInstalled = installed.next(x);
    const bool morePublished = published.next(y);
    if (!moreInstalled && !morePublished)
      return false;
    if (!moreInstalled || !morePublished) {
      // Beyond the common parts, a number or a period makes the longer version newer, a string
      // part (a suffix like "b") makes it older.
      return morePublished == (partClass(morePublished ? y : x) != StringChar);
    }
    const int cx = partClass(x);
    const int cy = partClass(y);
    if (cx != cy) {
      if (cy == StringChar)
        return false;
      if (cx == StringChar)
        return true;
      // A number against a period: the number is the newer.
      return cx == PeriodChar;
    }
    int order = 0;
    if (cx == NumberChar)
      order = compareNumbers(y, x);
    else if (cx == StringChar)
      order = y.compare(x);
    if (order != 0)
      return order > 0;
  }
}

void MacPADVersionCheckSocket::splitVersion(const QString& version, QStringList& parts) {
  parts.clear();
  VersionParts reader(version);
  QStringView part;
  while (reader.next(part))
    parts << part.toString();
}

QString MacPADVersionCheckSocket::translateEntities(const QString& text) {
  // One pass gives what replacing each entity in this order gives, "&amp;" last: no
  // replacement makes an ampersand, so what "&amp;" becomes is not decoded again.
  static constexpr std::pair<QStringView, QChar> kEntities[] = {
      {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&quot;", u'"'}, {u"&amp;", u'&'}};
  const QStringView source(text);
  QString result;
  result.reserve(text.size());
  qsizetype copied = 0;
  for (qsizetype at = source.indexOf(QLatin1Char('&')); at >= 0; at = source.indexOf(QLatin1Char('&'), at)) {
    result += source.mid(copied, at - copied);
    const QStringView rest = source.mid(at);
    const auto entity = std::find_if(std::begin(kEntities), std::end(kEntities),
                                     [rest](const auto& e) { return rest.startsWith(e.first); });
    if (entity != std::end(kEntities)) {
      result += entity->second;
      at += entity->first.size();
    } else {
      result += QLatin1Char('&');
      ++at;
    }
    copied = at;
  }
  result += source.mid(copied);
  return result;
}

int MacPADVersionCheckSocket::getCharType(const QString& c) { return partClass(c); }
