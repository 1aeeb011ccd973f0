// Printing the Debug Console to a PDF file, on the offscreen platform:
//   build-bench/bench/bench_printing [rows ...] [--keep folder] [--long-row bytes]
// For each row count (default 10000 and 100000) it fills the console with rows as a session
// leaves them (messages with icons, kind-1 continuation rows, trace rows with their indentation,
// empty trace separators, a long wrapping row in every 100), then runs File > Print... with the
// print dialog answered by a PDF printer. It reports the time until the command returns, the
// time per row, the pages, the PDF's size, and the longest event-loop stall while printing: the
// longest gap between two firings of a 1 ms timer that runs all through (the snapshot of the
// rows, the dialog and the finishing of the PDF included). A message that a peer sends on
// loopback every 50 ms must reach the console while the job runs: the report counts them.
// With --keep the PDFs stay in the given folder. With --long-row the newest row is one message of
// that many bytes in words, so the stall shows what one huge row costs.
#include "BenchSupport.h"
#include "ChannelBench.h"

#include "core/MainDebugWindow.h"
#include "framework/Graphics.h"
#include "framework/Listbox.h"
#include "framework/Printing.h"
#include "prefs/MVPreferences.h"
#include "shell/App.h"
#include "shell/Pictures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <vector>

namespace {

class CountingGraphics : public Graphics {
 public:
  CountingGraphics(std::unique_ptr<QPrinter> printer, int& pages) : Graphics(std::move(printer)), myPages(pages) {
    myPages = 1;
  }
  void NextPage() override {
    Graphics::NextPage();
    ++myPages;
  }

 private:
  int& myPages;
};

void fill(class MainDebugWindow* console, int rows, int longRow) {
  Listbox* list = console->Control<Listbox>(QStringLiteral("MainListBox"));
  list->DeleteAllRows();
  BenchSupport::waitForRetiredRows(list);
  const QString longText = QStringLiteral("  ") + QStringLiteral("a fairly long message word ").repeated(40);
  for (int i = 0; i < rows; ++i) {
    switch (i % 10) {
      case 0:
        console->ShowString(2, QString());
        break;
      case 1:
      case 2:
      case 3:
        console->ShowString(2, QStringLiteral("  ").repeated(4 - i % 10) +
                                   QStringLiteral("Shop::dispatch( 'checkout', %1 ) [Shop.php : 88]").arg(i));
        break;
      case 4:
        console->ShowString(1, QStringLiteral("    ... cache miss for product %1").arg(i));
        break;
      case 5:
        console->ShowString(2, exp_16(), QStringLiteral("  PHP[8] Undefined index: qty in cart.php on line %1").arg(i));
        break;
      default:
        console->ShowString(2, about_16(),
                            i % 100 == 9 ? longText : BenchSupport::sixtyCharacterText(i));
    }
  }
  if (longRow > 0)
    console->ShowString(2, QStringLiteral("word ").repeated(longRow / 5));
  list->ListCount();
  QCoreApplication::processEvents();
}

struct Result {
  double seconds = 0;
  int pages = 0;
  qint64 pdfBytes = 0;
  double longestStallMs = 0;
  int messagesDuringPrint = 0;
};

Result printOnce(class MainDebugWindow* console, const QString& pdf, quint16 port) {
  Result result;
  Printing::PrinterDialogHook() = [&]() -> std::unique_ptr<Graphics> {
    return std::make_unique<CountingGraphics>(Printing::PdfPrinter(pdf), result.pages);
  };

  // A peer that sends one message every 50 ms.
  Listbox* list = console->Control<Listbox>(QStringLiteral("MainListBox"));
  QTimer peerTimer;
  peerTimer.setInterval(50);
  QObject::connect(&peerTimer, &QTimer::timeout, [&] {
    auto* peer = new QTcpSocket(&peerTimer);
    QObject::connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
    peer->connectToHost(QHostAddress::LocalHost, port);
    peer->write("<debug><type>message</type><data>arrived while printing</data></debug>");
  });
  const int rowsBefore = list->ListCount();

  BenchSupport::TimerGaps gaps(1);
  peerTimer.start();
  while (gaps.firings() == 0)
    QCoreApplication::processEvents();
  gaps.restart();
  QElapsedTimer clock;
  clock.start();
  console->FilePrint();
  result.seconds = double(clock.nsecsElapsed()) / 1e9;
  result.longestStallMs = gaps.longestMs();
  QCoreApplication::processEvents();
  peerTimer.stop();
  result.pdfBytes = QFileInfo(pdf).size();
  result.messagesDuringPrint = list->ListCount() - rowsBefore;
  Printing::PrinterDialogHook() = nullptr;
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  BenchSupport::prepareOffscreen();
  class App app(argc, argv);
  App()->Init();

  std::vector<int> counts;
  QString keep;
  int longRow = 0;
  for (int i = 1; i < argc; ++i) {
    if (QByteArray(argv[i]) == "--keep" && i + 1 < argc)
      keep = QString::fromLocal8Bit(argv[++i]);
    else if (QByteArray(argv[i]) == "--long-row" && i + 1 < argc)
      longRow = QString::fromLocal8Bit(argv[++i]).toInt();
    else
      counts.push_back(QString::fromLocal8Bit(argv[i]).toInt());
  }
  if (counts.empty())
    counts = {10000, 100000};

  const quint16 port = ChannelBench::startListening();
  if (!port)
    return 1;
  class MainDebugWindow* console = MainDebugWindow();

  QTemporaryDir temporary;
  const QString folder = keep.isEmpty() ? temporary.path() : keep;
  QDir().mkpath(folder);
  std::printf("%10s %9s %9s %7s %9s %10s %9s %9s\n", "rows", "seconds", "us/row", "pages", "pdf MB",
              "stall ms", "arrived", "peak MB");
  for (int rows : counts) {
    fill(console, rows, longRow);
    const QString pdf = QDir(folder).filePath(QStringLiteral("console-%1.pdf").arg(rows));
    const Result r = printOnce(console, pdf, port);
    std::printf("%10d %9.2f %9.1f %7d %9.1f %10.1f %9d %9.0f\n", rows, r.seconds, r.seconds * 1e6 / rows,
                r.pages, double(r.pdfBytes) / 1e6, r.longestStallMs, r.messagesDuringPrint,
                double(BenchSupport::peakResidentKilobytes()) / 1024.0);
    std::fflush(stdout);
  }
  return 0;
}
