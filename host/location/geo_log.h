#pragma once

#include <QDateTime>
#include <QString>

namespace ordalis {

// The native side's diagnostic log: appends "<UTC time> <message>\n" to
// "mtgeo.log" in the app's data directory. Never reports a failure.
void mtGeoLog(const QString &message);

// The same, into a file of the given directory (created when missing).
void mtGeoLogTo(const QString &directory, const QString &message);

// "2024-05-01 13:45:07 +0000 message\n"
QByteArray mtGeoLogLine(const QDateTime &when, const QString &message);

// Directory of the log file for this run.
QString mtGeoLogDirectory();

} // namespace ordalis
