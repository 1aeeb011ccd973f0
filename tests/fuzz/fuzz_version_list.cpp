// A published version list from the network: the first line is the installed version, the rest
// the reply's body. Scanning must end the check exactly once, cut values only out of what came,
// and compare versions consistently.
#include "support/MacPADVersionCheckSocket.h"

#include <QByteArray>
#include <QObject>

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition) {
  if (!condition)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  const qsizetype lineEnd = input.indexOf('\n');
  QString installed = QString::fromUtf8(input.left(lineEnd < 0 ? 0 : lineEnd));
  if (installed.isEmpty())
    installed = QStringLiteral("1.0 [build 0]");
  const QByteArray content = lineEnd < 0 ? input : input.mid(lineEnd + 1);

  MacPADVersionCheckSocket socket;
  QList<int> codes;
  QObject::connect(&socket, &MacPADVersionCheckSocket::Finished, [&codes](int code) { codes << code; });
  // An empty address ends at once and leaves the installed version in place for the reply.
  socket.CheckVersion(QString(), installed);
  codes.clear();
  socket.HandlePageReceived(QStringLiteral("http://127.0.0.1/v.plist"), 200, InternetHeaders(), content);

  require(codes.size() == 1);
  const int code = codes.first();
  require(code == 0 || code == 3 || code == 4 || code == 5);
  const qsizetype limit = content.size();
  require(socket.NewVersion().size() <= limit && socket.ReleaseNotes().size() <= limit &&
          socket.ProductPageURL().size() <= limit);
  // Every entry needs its own "<string>" and "</string>".
  require(qsizetype(socket.DownloadURLCount()) * 17 <= limit);
  for (int i = 0; i < socket.DownloadURLCount(); ++i)
    require(socket.DownloadURL(i).size() <= limit);
  require(socket.DownloadURL(socket.DownloadURLCount()).isEmpty());

  const QString published = socket.NewVersion();
  const QString current = installed.toLower();
  if (code == 0 || code == 5)
    require((code == 5) == MacPADVersionCheckSocket::compareVersion(published, current));
  require(!MacPADVersionCheckSocket::compareVersion(published, published));
  require(!(MacPADVersionCheckSocket::compareVersion(published, current) &&
            MacPADVersionCheckSocket::compareVersion(current, published)));
  for (const QString& version : {published, current}) {
    QStringList parts;
    MacPADVersionCheckSocket::splitVersion(version, parts);
    require(parts.join(QString()) == version && !parts.isEmpty());
  }
  return 0;
}
