#pragma once

#include "web_push_crypto.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace ordalis {

// The keys push messages are encrypted to (Web Push, RFC 8291): a P-256
// key pair and an auth secret, made once and kept beside the settings in a
// file only the user can read. Never logged.
class PushSubscriptionKeys
{
public:
    // push-keys.json in the settings' folder.
    static QString defaultFile();
    // The keys kept in `file`; new ones, kept there, when it has none that
    // can be read (a file that cannot be read is kept as
    // "<file>.ilegible"). nullopt when new keys cannot be made or kept: a
    // subscription whose keys are lost could never be read. madeNew tells
    // whether the keys are new.
    static std::optional<PushSubscriptionKeys> loadOrCreate(const QString &file, bool *madeNew = nullptr);

    // The subscription the service encrypts to, as the standard JSON:
    // {"endpoint": …, "keys": {"p256dh": …, "auth": …}}, keys in base64url.
    QByteArray subscriptionJson(const QString &endpoint) const;
    webpush::Decrypted decrypt(const QByteArray &body) const;

    const QByteArray &publicKey() const { return m_keys.publicKey; }

private:
    PushSubscriptionKeys(webpush::EcKeyPair keys, QByteArray authSecret);

    webpush::EcKeyPair m_keys;
    QByteArray m_authSecret;
};

} // namespace ordalis
