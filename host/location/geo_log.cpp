#include "location/geo_log.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace ordalis {

QByteArray mtGeoLogLine(const QDateTime &when, const QString &message)
{
    const QString stamp = when.toUTC().toString(u"yyyy-MM-dd HH:mm:ss"_s) + u" +0000"_s;
    return (stamp + u' ' + message + u'\n').toUtf8();
}

QString mtGeoLogDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

void mtGeoLogTo(const QString &directory, const QString &message)
{
    if (directory.isEmpty() || !QDir().mkpath(directory))
        return;
    // Opened and closed on every call: nothing stays open between lines.
    QFile file(QDir(directory).filePath(u"mtgeo.log"_s));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(mtGeoLogLine(QDateTime::currentDateTimeUtc(), message));
}

void mtGeoLog(const QString &message)
{
    mtGeoLogTo(mtGeoLogDirectory(), message);
}

} // namespace ordalis
