/*
 * Remembers digests of the latest messages in a list that is mirrored in a JSON file. The file is
 * read at the first question, not at construction, and written again after each new message.
 */
#include "push/seen_push_messages.h"

#include "key_file.h"
#include "location/geo_log.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace ordalis {

QString SeenPushMessages::defaultFile()
{
    return QFileInfo(QSettings().fileName()).absolutePath() + u"/push-messages.json"_s;
}

SeenPushMessages::SeenPushMessages(QString file) : m_file(std::move(file))
{}

QString SeenPushMessages::keyOf(const QString &messageId, const QByteArray &message)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(messageId.toUtf8());
    // The separator keeps the id and the bytes apart: without it, id "a" with body "bc" would hash
    // like id "ab" with body "c".
    hash.addData(QByteArrayView("\n"));
    hash.addData(message);
    // Half a digest tells a few hundred messages apart as well as a whole one.
    return QString::fromLatin1(hash.result().left(16).toHex());
}

void SeenPushMessages::load()
{
    // Set before reading, so an unreadable file is tried and logged once, not at each message.
    m_loaded = true;
    const std::optional<QJsonObject> stored = webpush::readKeyFile(m_file);
    if (!stored) {
        if (QFileInfo::exists(m_file))
            mtGeoLog(u"push: lista de mensajes recibidos ilegible; se empieza de nuevo"_s);
        return;
    }
    for (const QJsonValue &key : stored->value(u"seen"_s).toArray()) {
        if (key.isString() && m_keys.size() < kMaxKept)
            m_keys << key.toString();
    }
}

void SeenPushMessages::save() const
{
    if (!webpush::writeKeyFile(m_file, QJsonObject{{u"seen"_s, QJsonArray::fromStringList(m_keys)}}))
        mtGeoLog(u"push: no se pudo guardar la lista de mensajes recibidos"_s);
}

bool SeenPushMessages::seenBefore(const QString &messageId, const QByteArray &message)
{
    if (!m_loaded)
        load();
    const QString key = keyOf(messageId, message);
    // A repeat keeps its place in the list and costs no write.
    if (m_keys.contains(key))
        return true;
    m_keys << key;
    // New keys go to the end, so the front is the oldest: at 257 keys, one is removed there.
    if (m_keys.size() > kMaxKept)
        m_keys.remove(0, m_keys.size() - kMaxKept);
    save();
    return false;
}

} // namespace ordalis
