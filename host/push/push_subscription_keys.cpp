/*
 * Loads the push key pair and auth secret from a JSON key file, or makes and stores new ones, then
 * uses them to describe the subscription and to decrypt message bodies. The pair and the secret
 * are kept or replaced together, and new ones are handed out only once they are written.
 */
#include "push/push_subscription_keys.h"

#include "key_file.h"
#include "location/geo_log.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace ordalis {

PushSubscriptionKeys::PushSubscriptionKeys(webpush::EcKeyPair keys, QByteArray authSecret)
    : m_keys(std::move(keys)), m_authSecret(std::move(authSecret))
{}

QString PushSubscriptionKeys::defaultFile()
{
    return QFileInfo(QSettings().fileName()).absolutePath() + u"/push-keys.json"_s;
}

std::optional<PushSubscriptionKeys> PushSubscriptionKeys::loadOrCreate(const QString &file, bool *madeNew)
{
    if (madeNew)
        *madeNew = false;
    const std::optional<QJsonObject> stored = webpush::readKeyFile(file);
    if (stored) {
        const std::optional<webpush::EcKeyPair> keys = webpush::keyPairFromJson(*stored);
        const std::optional<QByteArray> secret = webpush::fromBase64Url(stored->value(u"auth"_s).toString().toLatin1());
        // A good key pair beside a missing secret, or one of another length, counts as unreadable
        // too: both are then made new.
        if (keys && secret && secret->size() == webpush::kAuthSecretBytes)
            return PushSubscriptionKeys(*keys, *secret);
    }
    if (QFileInfo::exists(file)) {
        // As with the settings: what could not be read is kept for a person
        // to look at before new keys take its place.
        const QString copy = file + u".ilegible"_s;
        // QFile::copy does not overwrite, so an older copy must go first. Only the latest
        // unreadable file is therefore kept.
        QFile::remove(copy);
        if (QFile::copy(file, copy)) {
            // The copy may still hold the private key, so it is narrowed to its owner.
            QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
            mtGeoLog(u"push: claves del push ilegibles; copia en "_s + copy + u"; se hacen nuevas"_s);
        } else {
            mtGeoLog(u"push: claves del push ilegibles (sin copia); se hacen nuevas"_s);
        }
    }
    const std::optional<webpush::EcKeyPair> keys = webpush::generateKeyPair();
    const QByteArray secret = webpush::randomBytes(webpush::kAuthSecretBytes);
    if (!keys || secret.isEmpty())
        return std::nullopt;
    QJsonObject record = webpush::keyPairToJson(*keys);
    record.insert(u"auth"_s, QString::fromLatin1(webpush::toBase64Url(secret)));
    if (!webpush::writeKeyFile(file, record))
        return std::nullopt;
    mtGeoLog(u"push: claves del push nuevas"_s);
    // Set only after the write, so a failed call leaves the flag false.
    if (madeNew)
        *madeNew = true;
    return PushSubscriptionKeys(*keys, secret);
}

QByteArray PushSubscriptionKeys::subscriptionJson(const QString &endpoint) const
{
    // Only the public key and the auth secret go into the subscription; the private key stays in
    // m_keys.
    const QJsonObject keys{{u"p256dh"_s, QString::fromLatin1(webpush::toBase64Url(m_keys.publicKey))},
                           {u"auth"_s, QString::fromLatin1(webpush::toBase64Url(m_authSecret))}};
    return QJsonDocument(QJsonObject{{u"endpoint"_s, endpoint}, {u"keys"_s, keys}}).toJson(QJsonDocument::Compact);
}

webpush::Decrypted PushSubscriptionKeys::decrypt(const QByteArray &body) const
{
    return webpush::decrypt(body, m_keys, m_authSecret);
}

} // namespace ordalis
