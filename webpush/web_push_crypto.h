#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Web Push message encryption: the "aes128gcm" content coding (RFC 8188)
// with the keys of RFC 8291, and the application server's VAPID token
// (RFC 8292). The primitives are OpenSSL's; this file only composes them.
namespace ordalis::webpush {

// A P-256 key pair: the private scalar (32 bytes) and the uncompressed
// public point (65 bytes, 0x04 || x || y).
struct EcKeyPair
{
    QByteArray privateKey;
    QByteArray publicKey;
};

constexpr qsizetype kAuthSecretBytes = 16;
constexpr qsizetype kSaltBytes = 16;
constexpr qsizetype kPublicKeyBytes = 65;
constexpr qsizetype kPrivateKeyBytes = 32;
// The record size announced by a sender: one record holds any push message.
constexpr quint32 kRecordSize = 4096;

std::optional<EcKeyPair> generateKeyPair();
// Cryptographically random bytes; empty when the system has none to give.
QByteArray randomBytes(qsizetype count);
// An uncompressed point on P-256.
bool isValidPublicKey(const QByteArray &point);
// Both halves present, of the right sizes, and the public point valid.
bool isValidKeyPair(const EcKeyPair &keys);

QByteArray toBase64Url(const QByteArray &bytes); // without padding
// nullopt for anything but base64url (padding allowed).
std::optional<QByteArray> fromBase64Url(QByteArrayView text);

// The message body for a subscriber (its public key and auth secret):
// a fresh sender key and salt each time.
std::optional<QByteArray> encrypt(const QByteArray &plaintext, const QByteArray &subscriberPublicKey,
                                  const QByteArray &authSecret);
// The same with the sender's key and salt given (the RFC's worked example).
std::optional<QByteArray> encryptWith(const QByteArray &plaintext, const QByteArray &subscriberPublicKey,
                                      const QByteArray &authSecret, const EcKeyPair &sender, const QByteArray &salt);

// Why a body was not read.
enum class DecryptError {
    Truncated,      // shorter than its header says
    BadHeader,      // record size, key id or sender key not as Web Push has them
    SeveralRecords, // Web Push messages are one record
    NotAuthentic,   // another key, another secret, or changed on the way
    BadPadding,     // no final-record delimiter
};
QString describe(DecryptError error);

struct Decrypted
{
    std::optional<QByteArray> plaintext;
    DecryptError error = DecryptError::Truncated; // when there is no plaintext
};
Decrypted decrypt(const QByteArray &body, const EcKeyPair &subscriber, const QByteArray &authSecret);

// "vapid t=<JWT>, k=<public key>" for a request to `audience` (the push
// endpoint's origin), valid until `expiresAt` (seconds since the epoch).
std::optional<QByteArray> vapidAuthorization(const EcKeyPair &serverKey, const QString &audience,
                                             const QString &subject, qint64 expiresAt);

} // namespace ordalis::webpush
