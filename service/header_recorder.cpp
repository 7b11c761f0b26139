#include "header_recorder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

void HeaderRecorder::record(const QString &path, const QByteArray &userAgent, const QByteArray &acceptLanguage)
{
    if (m_entries.size() >= maxEntries)
        m_entries.removeFirst();
    m_entries.append({path, userAgent, acceptLanguage});
}

void HeaderRecorder::clear()
{
    m_entries.clear();
}

QByteArray HeaderRecorder::toJson() const
{
    QJsonArray entries;
    for (const Entry &entry : m_entries) {
        entries.append(QJsonObject{{u"path"_s, entry.path},
                                   {u"userAgent"_s, QString::fromUtf8(entry.userAgent)},
                                   {u"acceptLanguage"_s, QString::fromUtf8(entry.acceptLanguage)}});
    }
    return QJsonDocument(entries).toJson(QJsonDocument::Compact);
}
