#include "location/geo_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

constexpr qint64 kWindowMs = 1000;
// Kinds followed at once; lines of more kinds in the same second share one
// count.
constexpr qsizetype kMaxKinds = 64;
const QString kOtherKinds = u"REGISTRO LIMITADO: lineas de otros tipos"_s;

QString kindOf(const QString &message)
{
    for (qsizetype i = 0; i < message.size(); ++i) {
        if (message[i].isDigit() || message[i] == u'=')
            return message.left(i);
    }
    return message;
}

// Opened and closed on every line: nothing stays open between lines.
void append(const QString &directory, const QByteArray &line)
{
    if (directory.isEmpty() || !QDir().mkpath(directory))
        return;
    const QString path = QDir(directory).filePath(u"mtgeo.log"_s);
    if (QFile::exists(path) && QFileInfo(path).size() + line.size() > kGeoLogMaxBytes) {
        const QString old = path + u".1"_s;
        QFile::remove(old);
        QFile::rename(path, old);
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(line);
}

// The rate of each kind of line, over windows of a second.
class LineRates
{
public:
    ~LineRates()
    {
        // What the last second counted is not lost at the end of the run.
        const QMutexLocker lock(&m_mutex);
        for (Kind &kind : m_kinds)
            endWindow(kind);
    }

    void write(const QString &directory, const QString &message)
    {
        const QMutexLocker lock(&m_mutex);
        if (!m_clock.isValid())
            m_clock.start();
        const qint64 now = m_clock.elapsed();
        Kind &kind = kindFor(kindOf(message), now);
        if (now - kind.windowStart >= kWindowMs) {
            endWindow(kind);
            kind.windowStart = now;
            kind.written = 0;
        }
        kind.directory = directory;
        if (!kind.flooding && kind.written < kGeoLogBurst) {
            ++kind.written;
            append(directory, mtGeoLogLine(QDateTime::currentDateTimeUtc(), message));
            return;
        }
        if (kind.counted++ == 0)
            flushAt(kind.windowStart + kWindowMs, now);
        kind.last = message;
    }

private:
    struct Kind
    {
        qint64 windowStart = 0;
        int written = 0;
        int counted = 0;
        // The last window was over the burst: this one is only counted.
        bool flooding = false;
        QString last;
        QString directory;
    };

    Kind &kindFor(const QString &name, qint64 now)
    {
        if (const auto known = m_kinds.find(name); known != m_kinds.end())
            return *known;
        if (m_kinds.size() >= kMaxKinds) {
            // Quiet kinds make room; in a flood of kinds, the rest share one.
            m_kinds.removeIf([now](const auto &entry) {
                return !entry->flooding && entry->counted == 0 && now - entry->windowStart >= kWindowMs;
            });
            if (m_kinds.size() >= kMaxKinds)
                return m_kinds[kOtherKinds];
        }
        Kind &kind = m_kinds[name];
        kind.windowStart = now;
        return kind;
    }

    static void endWindow(Kind &kind)
    {
        kind.flooding = kind.counted > 0;
        if (kind.counted == 0)
            return;
        const QString line = kind.counted == 1 ? kind.last : kind.last + u" (y %1 mas en 1 s)"_s.arg(kind.counted - 1);
        append(kind.directory, mtGeoLogLine(QDateTime::currentDateTimeUtc(), line));
        kind.counted = 0;
        kind.last.clear();
    }

    // The count of a flood that stops is written all the same, when its
    // second is over.
    void flushAt(qint64 windowEnd, qint64 now)
    {
        if (QCoreApplication *app = QCoreApplication::instance())
            QTimer::singleShot(std::max<qint64>(windowEnd - now, 0) + 20, app, [this] { flushEndedWindows(); });
    }

    void flushEndedWindows()
    {
        const QMutexLocker lock(&m_mutex);
        const qint64 now = m_clock.elapsed();
        for (Kind &kind : m_kinds) {
            if (kind.counted == 0 || now - kind.windowStart < kWindowMs)
                continue;
            endWindow(kind);
            kind.windowStart = now;
            kind.written = 0;
        }
    }

    QMutex m_mutex;
    QElapsedTimer m_clock;
    QHash<QString, Kind> m_kinds;
};

LineRates &lineRates()
{
    static LineRates rates;
    return rates;
}

} // namespace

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
    lineRates().write(directory, message);
}

void mtGeoLog(const QString &message)
{
    mtGeoLogTo(mtGeoLogDirectory(), message);
}

} // namespace ordalis
