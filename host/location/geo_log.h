#pragma once

#include <QDateTime>
#include <QString>

namespace ordalis {

// The native side's diagnostic log: appends "<UTC time> <message>\n" to
// "mtgeo.log" in the app's data directory. Never reports a failure.
//
// Bounded, since callers outside the app (a page's requests, any program
// on the session bus) can make lines in a loop: each kind of line (its
// text before the first digit or "=") is written as it comes up to
// kGeoLogBurst lines a second; past that its lines are counted and written
// as one a second ("<the last one> (y N mas en 1 s)") for as long as the
// flood lasts. A file over kGeoLogMaxBytes becomes "mtgeo.log.1" (the one
// old file kept) and a new one is started.
void mtGeoLog(const QString &message);

// The same, into a file of the given directory (created when missing).
void mtGeoLogTo(const QString &directory, const QString &message);

// "2024-05-01 13:45:07 +0000 message\n"
QByteArray mtGeoLogLine(const QDateTime &when, const QString &message);

// Directory of the log file for this run.
QString mtGeoLogDirectory();

// What one kind of line may write in a second before it is counted.
inline constexpr int kGeoLogBurst = 10;
// Size of the log past which it starts afresh.
inline constexpr qint64 kGeoLogMaxBytes = 2 * 1024 * 1024;

} // namespace ordalis
