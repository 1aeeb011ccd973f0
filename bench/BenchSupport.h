#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <vector>

class Listbox;

// Shared by the benchmark programs: a private preferences folder, the process's memory, load
// programs and the event loop's stalls.
namespace BenchSupport {

// Points XDG_CONFIG_HOME at a fresh temporary folder; call before the application object exists.
void usePrivateConfigFolder();
// The same, and the offscreen platform.
void prepareOffscreen();

// Resident set size and its peak, in kB, from /proc/self/status.
long residentKilobytes();
long peakResidentKilobytes();
// Lets the peak measure from the present resident size again.
void resetPeakResident();

// Lines of PHP repeated to exactly size bytes, each ended by "\n".
QByteArray phpSource(qsizetype size);

// Milliseconds since the clock was started.
double msSince(const QElapsedTimer& clock);
// Runs a few rounds of pending events and gives freed memory back, so that a measure starts from rest.
void settle();

// A text of exactly 60 characters, different for every n.
QString sixtyCharacterText(long n);

// The middle value (the upper one of an even count); 0 for none.
double median(std::vector<double> values);

// Runs the event loop until the rows a clear let go of are freed.
void waitForRetiredRows(Listbox* list);

// Runs a program to its end while this process's event loop serves it; what it printed.
QByteArray runProgram(const QString& program, const QStringList& arguments);
// The same for a load program, whose output is one line of "key=value" fields.
QHash<QByteArray, QByteArray> runLoadProgram(const QString& program, const QStringList& arguments);

// A precise timer, started at once, that notes the longest time between two of its firings or
// since the last one: the longest the event loop was held.
class TimerGaps {
 public:
  explicit TimerGaps(int intervalMs);
  QTimer& timer() { return myTimer; }
  int firings() const { return myFirings; }
  // Measures afresh from now.
  void restart();
  double longestMs() const;

 private:
  QTimer myTimer;
  QElapsedTimer mySinceFiring;
  qint64 myLongestNs = 0;
  int myFirings = 0;
};

}  // namespace BenchSupport
