/*
 * Encrypts and decrypts single-record Web Push messages and signs the VAPID header, using OpenSSL
 * for keys, ECDH, AES-GCM and ECDSA. Both directions share one path: the two keys give an ECDH
 * secret, contentKeys turns it into a key and nonce with the auth secret and salt, and aesGcm
 * seals or opens the record. encrypt supplies a new sender key and salt and leaves the rest to
 * encryptWith, while decrypt reads both from the message header. Failures come back as an empty
 * value or a DecryptError. No state is kept between calls.
 */
#include "web_push_crypto.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rand.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace ordalis::webpush {

namespace {

// Makes a stateless deleter out of an OpenSSL free function, so each early return below releases
// what was built so far.
template <auto Free>
struct Deleter
{
    template <typename T>
    void operator()(T *object) const
    {
        Free(object);
    }
};
using PKey = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using PKeyContext = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX_free>>;
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, Deleter<EVP_CIPHER_CTX_free>>;
using DigestContext = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX_free>>;
using ParamBuilder = std::unique_ptr<OSSL_PARAM_BLD, Deleter<OSSL_PARAM_BLD_free>>;
using Params = std::unique_ptr<OSSL_PARAM, Deleter<OSSL_PARAM_free>>;
using BigNumber = std::unique_ptr<BIGNUM, Deleter<BN_clear_free>>;
using Signature = std::unique_ptr<ECDSA_SIG, Deleter<ECDSA_SIG_free>>;

// OpenSSL's name for the P-256 curve.
constexpr char kCurve[] = "prime256v1";
constexpr qsizetype kTagBytes = 16;
constexpr qsizetype kHeaderBytes = kSaltBytes + 4 + 1; // salt, record size, key id length
// Marks the end of the text in the last record; as messages here have one record, it is the one
// delimiter written or accepted.
constexpr char kLastRecordDelimiter = 0x02;

const unsigned char *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

// data() detaches a shared array first, so writing through this pointer does not alter other
// copies. The const overload avoids that copy.
unsigned char *bytes(QByteArray &data)
{
    return reinterpret_cast<unsigned char *>(data.data());
}

// A key from its parts: the public point alone, or both halves.
PKey importKey(const QByteArray &publicKey, const QByteArray *privateKey)
{
    ParamBuilder builder(OSSL_PARAM_BLD_new());
    // Declared out here because the builder keeps a pointer to the number, not a copy, until
    // OSSL_PARAM_BLD_to_param runs.
    BigNumber scalar;
    if (!builder || !OSSL_PARAM_BLD_push_utf8_string(builder.get(), OSSL_PKEY_PARAM_GROUP_NAME, kCurve, 0)
        || !OSSL_PARAM_BLD_push_octet_string(builder.get(), OSSL_PKEY_PARAM_PUB_KEY, publicKey.constData(),
                                             size_t(publicKey.size())))
        return nullptr;
    if (privateKey) {
        scalar.reset(BN_bin2bn(bytes(*privateKey), int(privateKey->size()), nullptr));
        if (!scalar || !OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_PRIV_KEY, scalar.get()))
            return nullptr;
    }
    Params params(OSSL_PARAM_BLD_to_param(builder.get()));
    PKeyContext context(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    EVP_PKEY *key = nullptr;
    // The selection must match what was pushed: a key pair when a private half was given, else the
    // public point alone. Nothing here checks that the halves belong together; isValidKeyPair
    // does.
    if (!params || !context || EVP_PKEY_fromdata_init(context.get()) <= 0
        || EVP_PKEY_fromdata(context.get(), &key, privateKey ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY, params.get())
               <= 0)
        return nullptr;
    return PKey(key);
}

PKey importPublicKey(const QByteArray &point)
{
    // Just the uncompressed form is accepted: 0x04, then both coordinates. The size is tested
    // first because front() needs a non-empty array.
    if (point.size() != kPublicKeyBytes || point.front() != 0x04)
        return nullptr;
    PKey key = importKey(point, nullptr);
    if (!key)
        return nullptr;
    // On the curve, not the point at infinity.
    PKeyContext check(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
    return check && EVP_PKEY_public_check(check.get()) == 1 ? std::move(key) : nullptr;
}

PKey importKeyPair(const EcKeyPair &keys)
{
    if (keys.privateKey.size() != kPrivateKeyBytes)
        return nullptr;
    return importKey(keys.publicKey, &keys.privateKey);
}

// ECDH gives the same secret from either side: encryptWith passes the sender's pair and the
// subscriber's point, decrypt the reverse. The peer's point comes from outside and goes through
// the curve check.
std::optional<QByteArray> sharedSecret(const EcKeyPair &own, const QByteArray &peerPublicKey)
{
    const PKey ownKey = importKeyPair(own);
    const PKey peerKey = importPublicKey(peerPublicKey);
    if (!ownKey || !peerKey)
        return std::nullopt;
    PKeyContext context(EVP_PKEY_CTX_new_from_pkey(nullptr, ownKey.get(), nullptr));
    // The first derive call, with no buffer, asks for the size; the second fills the buffer and
    // sets the length really used.
    size_t length = 0;
    if (!context || EVP_PKEY_derive_init(context.get()) <= 0
        || EVP_PKEY_derive_set_peer(context.get(), peerKey.get()) <= 0
        || EVP_PKEY_derive(context.get(), nullptr, &length) <= 0)
        return std::nullopt;
    QByteArray secret(qsizetype(length), Qt::Uninitialized);
    if (EVP_PKEY_derive(context.get(), bytes(secret), &length) <= 0)
        return std::nullopt;
    secret.resize(qsizetype(length));
    return secret;
}

// Takes the key first, as the RFCs write it; Qt's function wants the message first.
QByteArray hmac(const QByteArray &key, const QByteArray &message)
{
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

// HKDF (RFC 5869) with output no longer than one hash: extract, then the
// first block of expand.
QByteArray hkdf(const QByteArray &salt, const QByteArray &inputKey, const QByteArray &info, qsizetype length)
{
    const QByteArray pseudoRandomKey = hmac(salt, inputKey);
    return hmac(pseudoRandomKey, info + '\x01').left(length);
}

struct ContentKeys
{
    QByteArray key;   // 16 bytes
    QByteArray nonce; // 12 bytes
};

// RFC 8291 section 3.4, then RFC 8188 section 2.2 and 2.3.
ContentKeys contentKeys(const QByteArray &ecdhSecret, const QByteArray &authSecret,
                        const QByteArray &subscriberPublicKey, const QByteArray &senderPublicKey,
                        const QByteArray &salt)
{
    // The zero byte is added separately because a literal ends at its terminator. The subscriber's
    // key comes first on both sides; swapping the two would give other keys and make decryption
    // fail.
    const QByteArray keyInfo = QByteArray("WebPush: info") + '\0' + subscriberPublicKey + senderPublicKey;
    const QByteArray inputKey = hkdf(authSecret, ecdhSecret, keyInfo, 32);
    return {hkdf(salt, inputKey, QByteArray("Content-Encoding: aes128gcm") + '\0', 16),
            hkdf(salt, inputKey, QByteArray("Content-Encoding: nonce") + '\0', 12)};
}

// Encrypting returns the ciphertext with the tag appended and ignores `tag`. Decrypting expects
// the tag apart from the input and returns the plaintext.
std::optional<QByteArray> aesGcm(bool encrypting, const ContentKeys &keys, const QByteArray &input,
                                 const QByteArray &tag)
{
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context
        || EVP_CipherInit_ex(context.get(), EVP_aes_128_gcm(), nullptr, bytes(keys.key), bytes(keys.nonce),
                             encrypting ? 1 : 0)
               != 1)
        return std::nullopt;
    // Room for the tag is needed when encrypting; the final resize cuts it off when decrypting. A
    // 10-byte input gives 26 bytes sealed, 10 opened.
    QByteArray output(input.size() + kTagBytes, Qt::Uninitialized);
    int written = 0;
    if (EVP_CipherUpdate(context.get(), bytes(output), &written, bytes(input), int(input.size())) != 1)
        return std::nullopt;
    if (!encrypting) {
        // The OpenSSL call takes a non-const pointer, hence the copy. The tag has to be set before
        // the final step, which compares it.
        QByteArray expected = tag;
        if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, int(kTagBytes), expected.data()) != 1)
            return std::nullopt;
    }
    int last = 0;
    // When decrypting, this fails if the tag does not match, and the bytes already written to
    // `output` are dropped unreturned.
    if (EVP_CipherFinal_ex(context.get(), bytes(output) + written, &last) != 1)
        return std::nullopt;
    written += last;
    if (encrypting) {
        if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, int(kTagBytes), output.data() + written) != 1)
            return std::nullopt;
        written += int(kTagBytes);
    }
    output.resize(written);
    return output;
}

// Most significant byte first: 4096 is appended as 00 00 10 00.
void appendBigEndian(QByteArray &to, quint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        to.append(char((value >> shift) & 0xff));
}

quint32 readBigEndian(const QByteArray &from, qsizetype at)
{
    quint32 value = 0;
    // The quint8 cast matters: a char of 0xff may be negative, and its sign bits would overwrite
    // the bytes already read. The caller guarantees four bytes from `at`.
    for (qsizetype i = 0; i < 4; ++i)
        value = (value << 8) | quint8(from[at + i]);
    return value;
}

} // namespace

// An empty array means the generator failed, which encrypt tests for.
QByteArray randomBytes(qsizetype count)
{
    QByteArray out(count, Qt::Uninitialized);
    if (RAND_bytes(bytes(out), int(count)) != 1)
        return {};
    return out;
}

std::optional<EcKeyPair> generateKeyPair()
{
    const PKey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", kCurve));
    if (!key)
        return std::nullopt;
    // Must start as null: OpenSSL then allocates the number, and privateScalar takes over freeing
    // it.
    BIGNUM *scalar = nullptr;
    if (EVP_PKEY_get_bn_param(key.get(), OSSL_PKEY_PARAM_PRIV_KEY, &scalar) != 1)
        return std::nullopt;
    const BigNumber privateScalar(scalar);
    EcKeyPair pair{QByteArray(kPrivateKeyBytes, Qt::Uninitialized), QByteArray(kPublicKeyBytes, Qt::Uninitialized)};
    size_t length = 0;
    // Pads with leading zeros, so a private number that happens to be short still fills the fixed
    // size that importKeyPair demands.
    if (BN_bn2binpad(privateScalar.get(), bytes(pair.privateKey), int(kPrivateKeyBytes)) != kPrivateKeyBytes
        || EVP_PKEY_get_octet_string_param(key.get(), OSSL_PKEY_PARAM_PUB_KEY, bytes(pair.publicKey),
                                           size_t(kPublicKeyBytes), &length)
               != 1
        || length != size_t(kPublicKeyBytes))
        return std::nullopt;
    return pair;
}

bool isValidPublicKey(const QByteArray &point)
{
    return importPublicKey(point) != nullptr;
}

// The point is checked by itself first, since importKeyPair checks just the size of the private
// half.
bool isValidKeyPair(const EcKeyPair &keys)
{
    if (!isValidPublicKey(keys.publicKey))
        return false;
    const PKey key = importKeyPair(keys);
    if (!key)
        return false;
    // The public half is the private one's.
    PKeyContext check(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
    return check && EVP_PKEY_pairwise_check(check.get()) == 1;
}

QByteArray toBase64Url(const QByteArray &data)
{
    return data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Any character outside the alphabet gives nullopt instead of being skipped. Empty text decodes to
// an empty array, so keyPairFromJson relies on isValidKeyPair to reject a missing field.
std::optional<QByteArray> fromBase64Url(QByteArrayView text)
{
    auto decoded = QByteArray::fromBase64Encoding(text.toByteArray(), QByteArray::Base64UrlEncoding
                                                                          | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *std::move(decoded);
}

// The content key and nonce follow from the two key pairs, the auth secret and the salt. Reusing
// both sender and salt for another message would repeat the nonce under the same key, which breaks
// AES-GCM; encrypt makes new ones per call.
std::optional<QByteArray> encryptWith(const QByteArray &plaintext, const QByteArray &subscriberPublicKey,
                                      const QByteArray &authSecret, const EcKeyPair &sender, const QByteArray &salt)
{
    // One record: the text, its delimiter and the tag fit the record size.
    if (salt.size() != kSaltBytes || authSecret.size() != kAuthSecretBytes
        || plaintext.size() + 1 + kTagBytes > qsizetype(kRecordSize))
        return std::nullopt;
    const std::optional<QByteArray> secret = sharedSecret(sender, subscriberPublicKey);
    if (!secret)
        return std::nullopt;
    const ContentKeys keys = contentKeys(*secret, authSecret, subscriberPublicKey, sender.publicKey, salt);
    // The delimiter is encrypted with the text, so the record is 17 bytes longer than the text: 1
    // for the delimiter, 16 for the tag.
    const std::optional<QByteArray> sealed = aesGcm(true, keys, plaintext + kLastRecordDelimiter, {});
    if (!sealed)
        return std::nullopt;
    // The header goes out in clear: salt, record size, key length, sender key. decrypt reads them
    // at the same offsets, so both must change together.
    QByteArray body = salt;
    appendBigEndian(body, kRecordSize);
    body.append(char(sender.publicKey.size()));
    body.append(sender.publicKey);
    body.append(*sealed);
    return body;
}

std::optional<QByteArray> encrypt(const QByteArray &plaintext, const QByteArray &subscriberPublicKey,
                                  const QByteArray &authSecret)
{
    const std::optional<EcKeyPair> sender = generateKeyPair();
    const QByteArray salt = randomBytes(kSaltBytes);
    if (!sender || salt.isEmpty())
        return std::nullopt;
    return encryptWith(plaintext, subscriberPublicKey, authSecret, *sender, salt);
}

QString describe(DecryptError error)
{
    switch (error) {
    case DecryptError::Truncated:
        return u"incompleto"_s;
    case DecryptError::BadHeader:
        return u"cabecera no valida"_s;
    case DecryptError::SeveralRecords:
        return u"mas de un registro"_s;
    case DecryptError::NotAuthentic:
        return u"no se pudo descifrar: otra clave o alterado"_s;
    case DecryptError::BadPadding:
        return u"relleno no valido"_s;
    }
    // Reached just by a value outside the enumeration; without a default label the compiler can
    // warn about a new enumerator.
    return {};
}

// The size checks come before the reads that depend on them. Success is told by the first member
// holding a value; the error means nothing then.
Decrypted decrypt(const QByteArray &body, const EcKeyPair &subscriber, const QByteArray &authSecret)
{
    if (body.size() < kHeaderBytes)
        return {std::nullopt, DecryptError::Truncated};
    const QByteArray salt = body.left(kSaltBytes);
    const quint32 recordSize = readBigEndian(body, kSaltBytes);
    const qsizetype keyIdLength = quint8(body[kSaltBytes + 4]);
    // 18 is the smallest record size the format allows: tag, delimiter and one byte of data.
    if (keyIdLength != kPublicKeyBytes || recordSize < quint32(kTagBytes + 2))
        return {std::nullopt, DecryptError::BadHeader};
    // Leaves at least 17 bytes of record, so that splitting off the tag below still leaves a byte
    // for the delimiter.
    if (body.size() < kHeaderBytes + keyIdLength + kTagBytes + 1)
        return {std::nullopt, DecryptError::Truncated};
    const QByteArray senderPublicKey = body.mid(kHeaderBytes, keyIdLength);
    const QByteArray record = body.mid(kHeaderBytes + keyIdLength);
    // A record may be shorter than the declared size, being the last one; anything longer means
    // that a second record follows.
    if (record.size() > qsizetype(recordSize))
        return {std::nullopt, DecryptError::SeveralRecords};

    // Fails on a sender key that is not a point of the curve, and also on an unusable subscriber
    // pair; both are reported as a bad header.
    const std::optional<QByteArray> secret = sharedSecret(subscriber, senderPublicKey);
    if (!secret)
        return {std::nullopt, DecryptError::BadHeader};
    const ContentKeys keys = contentKeys(*secret, authSecret, subscriber.publicKey, senderPublicKey, salt);
    std::optional<QByteArray> opened = aesGcm(false, keys, record.chopped(kTagBytes), record.right(kTagBytes));
    if (!opened)
        return {std::nullopt, DecryptError::NotAuthentic};
    // Padding is zeros after the delimiter; the last record's is 0x02.
    qsizetype end = opened->size();
    // Example: "hi", 0x02, 00, 00 has size 5; `end` stops at 3, the delimiter is at index 2, and
    // truncating to 2 leaves "hi". Zeros belonging to the text survive, as they stand before the
    // delimiter.
    while (end > 0 && opened->at(end - 1) == '\0')
        --end;
    if (end == 0 || opened->at(end - 1) != kLastRecordDelimiter)
        return {std::nullopt, DecryptError::BadPadding};
    opened->truncate(end - 1);
    return {std::move(opened), DecryptError::Truncated};
}

// Builds a signed JWT and the header value around it, "vapid t=<token>, k=<public key>". The
// signature covers the encoded header and claims exactly as sent, so signedPart is reused and not
// built again.
std::optional<QByteArray> vapidAuthorization(const EcKeyPair &serverKey, const QString &audience,
                                             const QString &subject, qint64 expiresAt)
{
    const QByteArray header = toBase64Url(R"({"typ":"JWT","alg":"ES256"})");
    const QJsonObject claims{{u"aud"_s, audience}, {u"exp"_s, expiresAt}, {u"sub"_s, subject}};
    const QByteArray signedPart = header + '.' + toBase64Url(QJsonDocument(claims).toJson(QJsonDocument::Compact));

    const PKey key = importKeyPair(serverKey);
    DigestContext context(EVP_MD_CTX_new());
    size_t length = 0;
    // The call without a buffer gives an upper bound for the DER signature, whose size varies; the
    // second call sets the real length.
    if (!key || !context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1
        || EVP_DigestSign(context.get(), nullptr, &length, bytes(signedPart), size_t(signedPart.size())) != 1)
        return std::nullopt;
    QByteArray der(qsizetype(length), Qt::Uninitialized);
    if (EVP_DigestSign(context.get(), bytes(der), &length, bytes(signedPart), size_t(signedPart.size())) != 1)
        return std::nullopt;
    // JWS wants the two numbers side by side (RFC 7518 section 3.4), not DER.
    const unsigned char *cursor = bytes(der);
    const Signature signature(d2i_ECDSA_SIG(nullptr, &cursor, long(length)));
    if (!signature)
        return std::nullopt;
    QByteArray raw(64, Qt::Uninitialized);
    // Each number is padded to 32 bytes, r in the first half and s in the second; without the
    // padding a short r would shift s. The signature object still owns both numbers.
    if (BN_bn2binpad(ECDSA_SIG_get0_r(signature.get()), bytes(raw), 32) != 32
        || BN_bn2binpad(ECDSA_SIG_get0_s(signature.get()), bytes(raw) + 32, 32) != 32)
        return std::nullopt;
    return "vapid t=" + signedPart + '.' + toBase64Url(raw) + ", k=" + toBase64Url(serverKey.publicKey);
}

} // namespace ordalis::webpush
