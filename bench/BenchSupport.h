#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// Shared by the benchmark programs: a private preferences folder and the process's memory.
namespace BenchSupport {

// Points XDG_CONFIG_HOME at a fresh temporary folder; call before the application object exists.
void usePrivateConfigFolder();
// The same, and the offscreen platform.
void prepareOffscreen();

// Resident set size and its peak, in kB, from /proc/self/status.
long residentKilobytes();
long peakResidentKilobytes();

// A text of exactly 60 characters, different for every n.
QString sixtyCharacterText(long n);

// Runs a load program to its end while this process's event loop serves it, and returns the
// "key=value" fields of what it printed.
QHash<QByteArray, QByteArray> runLoadProgram(const QString& program, const QStringList& arguments);

}  // namespace BenchSupport
