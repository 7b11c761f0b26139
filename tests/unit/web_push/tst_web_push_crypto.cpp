// Web Push message encryption checked against the worked example of its
// standard, byte for byte, and against the ways a message goes wrong.

#include "key_file.h"
#include "web_push_crypto.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

using namespace Qt::StringLiterals;
using namespace ordalis::webpush;

namespace {

// Takes the decoded value without checking, so it is only for text that must be valid base64url.
QByteArray b64(const char *text)
{
    return fromBase64Url(QByteArrayView(text)).value();
}

// The example of RFC 8291 section 5 and its appendix A.
const char kPlaintext[] = "When I grow up, I want to be a watermelon";
// Private half first, then the public point. Fixed here, where encrypt picks a new sender pair for
// each message.
const EcKeyPair kSender{b64("yfWPiYE-n46HLnH0KqZOF1fJJU3MYrct3AELtAQ-oRw"),
                        b64("BP4z9KsN6nGRTbVYI_c7VJSPQTBtkgcy27mlmlMoZIIgDll6e3vCYLocInmYWAmS6TlzAC8wEqKK6PBru3jl7A8")};
const EcKeyPair kSubscriber{
    b64("q1dXpw3UpT5VOmu_cf_v6ih07Aems3njxI-JWgLcM94"),
    b64("BCVxsr7N_eNgVRqvHtD0zTZsEc6-VV-JvLexhqUzORcxaOzi6-AYWXvTBHm4bjyPjs7Vd8pZGH6SRpkNtoIAiw4")};
const QByteArray kAuthSecret = b64("BTBZMqHH6r4Tts7J_aSIgg");
const QByteArray kSalt = b64("DGv6ra1nlYgDCS1FRnbzlw");
// Starts with the bytes of kSalt, then record size 4096, key length 65 and the sender's public
// key; the rest is ciphertext with its tag.
const QByteArray kBody =
    b64("DGv6ra1nlYgDCS1FRnbzlwAAEABBBP4z9KsN6nGRTbVYI_c7VJSPQTBtkgcy27mlmlMoZIIgDll6e3vCYLocInmYWAm"
        "S6TlzAC8wEqKK6PBru3jl7A_yl95bQpu6cVPTpK4Mqgkf1CXztLVBSt2Ks3oZwbuwXPXLWyouBWLVWGNWQexSgSxsj_"
        "Qulcy4a-fN");

// 86 bytes: the salt at 0 to 15, the record size at 16 to 19, the key length at 20 and the
// sender's key at 21 to 85. The rows that damage a body cut it at these offsets.
constexpr qsizetype kHeader = 16 + 4 + 1 + 65;

// Works on its own copy, so the shared constants stay intact. The position must lie inside the
// array.
QByteArray flipped(QByteArray bytes, qsizetype at)
{
    bytes[at] = char(bytes[at] ^ 0x01);
    return bytes;
}

// The signature of a JWT checked the way a push server checks it.
bool signatureHolds(const QByteArray &signedPart, const QByteArray &rawSignature, const QByteArray &publicKey)
{
    // Loads the raw public point into an OpenSSL key by naming its curve. The builder refers to
    // the caller's bytes until the parameters are made from it, so publicKey must live that long.
    OSSL_PARAM_BLD *builder = OSSL_PARAM_BLD_new();
    OSSL_PARAM_BLD_push_utf8_string(builder, OSSL_PKEY_PARAM_GROUP_NAME, "prime256v1", 0);
    OSSL_PARAM_BLD_push_octet_string(builder, OSSL_PKEY_PARAM_PUB_KEY, publicKey.constData(), size_t(publicKey.size()));
    OSSL_PARAM *params = OSSL_PARAM_BLD_to_param(builder);
    EVP_PKEY_CTX *context = EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr);
    // Stays null if the point is refused, and the check below then gives false instead of using
    // it.
    EVP_PKEY *key = nullptr;
    EVP_PKEY_fromdata_init(context);
    EVP_PKEY_fromdata(context, &key, EVP_PKEY_PUBLIC_KEY, params);

    ECDSA_SIG *signature = ECDSA_SIG_new();
    const auto *raw = reinterpret_cast<const unsigned char *>(rawSignature.constData());
    // A JWT carries the two signature numbers as 32 bytes each, one after the other, so the caller
    // must pass 64 bytes. The signature takes ownership of both numbers, which is why they are not
    // freed separately.
    ECDSA_SIG_set0(signature, BN_bin2bn(raw, 32, nullptr), BN_bin2bn(raw + 32, 32, nullptr));
    // Null asks the encoder to allocate the buffer, released below with OPENSSL_free. The
    // conversion is needed because EVP verifies ECDSA signatures in DER form.
    unsigned char *der = nullptr;
    const int derLength = i2d_ECDSA_SIG(signature, &der);

    EVP_MD_CTX *digest = EVP_MD_CTX_new();
    // Only 1 means a match; a mismatch gives 0 and an error can be negative, so the results are
    // compared with 1 rather than taken as true.
    const bool holds =
        key && EVP_DigestVerifyInit(digest, nullptr, EVP_sha256(), nullptr, key) == 1
        && EVP_DigestVerify(digest, der, size_t(derLength),
                            reinterpret_cast<const unsigned char *>(signedPart.constData()), size_t(signedPart.size()))
               == 1;
    EVP_MD_CTX_free(digest);
    OPENSSL_free(der);
    ECDSA_SIG_free(signature);
    EVP_PKEY_free(key);
    EVP_PKEY_CTX_free(context);
    OSSL_PARAM_free(params);
    OSSL_PARAM_BLD_free(builder);
    return holds;
}

} // namespace

class TestWebPushCrypto : public QObject
{
    Q_OBJECT

private slots:
    void workedExampleByteForByte()
    {
        // With the sender key and salt given, nothing is random and the output can be compared
        // whole.
        QCOMPARE(encryptWith(kPlaintext, kSubscriber.publicKey, kAuthSecret, kSender, kSalt), kBody);
        const Decrypted read = decrypt(kBody, kSubscriber, kAuthSecret);
        QCOMPARE(read.plaintext, QByteArray(kPlaintext));
    }

    void freshKeysEachMessage()
    {
        const std::optional<EcKeyPair> subscriber = generateKeyPair();
        QVERIFY(subscriber && isValidKeyPair(*subscriber));
        // One secret and one text for both messages, so any difference between them comes from
        // what encrypt generates.
        const QByteArray secret = randomBytes(kAuthSecretBytes);
        const std::optional<QByteArray> first = encrypt("hola", subscriber->publicKey, secret);
        const std::optional<QByteArray> second = encrypt("hola", subscriber->publicKey, secret);
        QVERIFY(first && second);
        // Another salt and sender key each time: equal texts do not show.
        QVERIFY(first->left(kHeader) != second->left(kHeader));
        QVERIFY(first->mid(kHeader) != second->mid(kHeader));
        QCOMPARE(decrypt(*first, *subscriber, secret).plaintext, QByteArray("hola"));
        QCOMPARE(decrypt(*second, *subscriber, secret).plaintext, QByteArray("hola"));
    }

    void refusedBodies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("subscriberPrivate");
        QTest::addColumn<QByteArray>("authSecret");
        QTest::addColumn<int>("error");

        const EcKeyPair other = generateKeyPair().value();
        // Varies the body alone, with the right key and secret, so the error can only come from
        // the bytes changed.
        const auto row = [&](const char *name, const QByteArray &body, DecryptError error) {
            QTest::newRow(name) << body << kSubscriber.privateKey << kAuthSecret << int(error);
        };
        row("ciphertext changed", flipped(kBody, kHeader + 3), DecryptError::NotAuthentic);
        row("tag changed", flipped(kBody, kBody.size() - 1), DecryptError::NotAuthentic);
        // The salt goes into deriving the key, so a changed one still parses but yields a key that
        // fails the tag.
        row("salt changed", flipped(kBody, 0), DecryptError::NotAuthentic);
        // Byte 85 ends the point's Y coordinate; with it changed the point is no longer on the
        // curve, and this shows before any decryption.
        row("sender key off the curve", flipped(kBody, kHeader - 1), DecryptError::BadHeader);
        // A valid point in the right place passes the header checks, but leads to another shared
        // secret.
        row("sender key of another", kBody.left(21) + other.publicKey + kBody.mid(kHeader), DecryptError::NotAuthentic);
        // Declares a key of 32 bytes instead of 65.
        row("key id not a P-256 point", kBody.left(20) + '\x20' + kBody.mid(21), DecryptError::BadHeader);
        // 0x11 is 17, one short of the smallest record: a 16-byte tag, a delimiter and one byte of
        // text.
        row("record size too small", kBody.left(16) + QByteArray::fromHex("00000011") + kBody.mid(20),
            DecryptError::BadHeader);
        // 0x20 is 32, a legal size, but the ciphertext is 41 bytes of text, a delimiter and a
        // 16-byte tag, 58 in all, and would need a second record.
        row("two records", kBody.left(16) + QByteArray::fromHex("00000020") + kBody.mid(20),
            DecryptError::SeveralRecords);
        // The header is complete, but no record follows it.
        row("header only", kBody.left(kHeader), DecryptError::Truncated);
        row("cut short", kBody.left(10), DecryptError::Truncated);
        row("empty", QByteArray(), DecryptError::Truncated);
        // 29 bytes, shorter than a header, yet not reported as cut short: byte 20 is the letter y,
        // 121 as a key length, and that is refused first.
        row("plaintext", QByteArray("{\"title\":\"Cita\",\"body\":\"Hoy\"}"), DecryptError::BadHeader);
        QTest::newRow("another auth secret")
            << kBody << kSubscriber.privateKey << flipped(kAuthSecret, 4) << int(DecryptError::NotAuthentic);
    }

    void refusedBodies()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, subscriberPrivate);
        QFETCH(QByteArray, authSecret);
        // The enum travels through the table as an int, hence the casts here and in the rows.
        QFETCH(int, error);
        const Decrypted read = decrypt(body, {subscriberPrivate, kSubscriber.publicKey}, authSecret);
        QVERIFY(!read.plaintext);
        QCOMPARE(int(read.error), error);
        QVERIFY(!describe(read.error).isEmpty());
    }

    void messageForAnotherSubscriber()
    {
        const EcKeyPair other = generateKeyPair().value();
        // Uses the same auth secret as the subscriber below, so the key pair is the only thing
        // that differs.
        const QByteArray body = encrypt("privado", other.publicKey, kAuthSecret).value();
        QCOMPARE(decrypt(body, other, kAuthSecret).plaintext, QByteArray("privado"));
        const Decrypted read = decrypt(body, kSubscriber, kAuthSecret);
        QVERIFY(!read.plaintext);
        QCOMPARE(read.error, DecryptError::NotAuthentic);
    }

    void oversizeTextIsNotEncrypted()
    {
        // A 4096-byte record loses 16 bytes to the tag and one to the delimiter, so 4079 bytes of
        // text fit and 4080 do not.
        QVERIFY(encrypt(QByteArray(4096 - 17, 'x'), kSubscriber.publicKey, kAuthSecret));
        QVERIFY(!encrypt(QByteArray(4096 - 16, 'x'), kSubscriber.publicKey, kAuthSecret));
    }

    void publicKeys_data()
    {
        QTest::addColumn<QByteArray>("point");
        QTest::addColumn<bool>("valid");
        QTest::newRow("example") << kSubscriber.publicKey << true;
        QTest::newRow("off the curve") << flipped(kSubscriber.publicKey, 64) << false;
        // Keeps all 65 bytes, so it is the prefix that has to be refused, not the length.
        QTest::newRow("compressed prefix") << QByteArray('\x02' + kSubscriber.publicKey.mid(1)) << false;
        // 33 bytes is the length of a compressed point, but the prefix still says uncompressed.
        QTest::newRow("short") << kSubscriber.publicKey.left(33) << false;
        QTest::newRow("zeros") << QByteArray('\x04' + QByteArray(64, '\0')) << false;
        QTest::newRow("empty") << QByteArray() << false;
    }

    void publicKeys()
    {
        QFETCH(QByteArray, point);
        QFETCH(bool, valid);
        QCOMPARE(isValidPublicKey(point), valid);
    }

    void vapidTokenIsSignedByTheServersKey()
    {
        const EcKeyPair server = generateKeyPair().value();
        const qint64 expires = QDateTime::currentSecsSinceEpoch() + 12 * 3600;
        const QByteArray header =
            vapidAuthorization(server, u"http://127.0.0.1:8080"_s, u"mailto:demo@example.org"_s, expires).value();
        // Captures the token's header, claims and signature, then the key. The classes admit the
        // base64url alphabet only, so padding with = would not match.
        const QRegularExpression form(uR"(^vapid t=([\w-]+)\.([\w-]+)\.([\w-]+), k=([\w-]+)$)"_s);
        const QRegularExpressionMatch match = form.match(QString::fromLatin1(header));
        QVERIFY2(match.hasMatch(), header.constData());
        QCOMPARE(b64(match.captured(4).toLatin1()), server.publicKey);
        const QJsonObject jwtHeader = QJsonDocument::fromJson(b64(match.captured(1).toLatin1())).object();
        QCOMPARE(jwtHeader.value(u"alg"_s).toString(), u"ES256"_s);
        QCOMPARE(jwtHeader.value(u"typ"_s).toString(), u"JWT"_s);
        const QJsonObject claims = QJsonDocument::fromJson(b64(match.captured(2).toLatin1())).object();
        QCOMPARE(claims.value(u"aud"_s).toString(), u"http://127.0.0.1:8080"_s);
        QCOMPARE(claims.value(u"sub"_s).toString(), u"mailto:demo@example.org"_s);
        // JSON numbers are read as doubles, which hold a time in seconds exactly.
        QCOMPARE(qint64(claims.value(u"exp"_s).toDouble()), expires);

        // The signature covers the two encoded parts joined by a dot, so they are taken as sent,
        // not rebuilt from the decoded JSON.
        const QByteArray signedPart = match.captured(1).toLatin1() + '.' + match.captured(2).toLatin1();
        const QByteArray signature = b64(match.captured(3).toLatin1());
        // Has to come before signatureHolds, which reads 64 bytes without checking the size.
        QCOMPARE(signature.size(), 64);
        QVERIFY(signatureHolds(signedPart, signature, server.publicKey));
        // This and the next check show that the helper does refuse: once for one more byte of
        // text, once for another key.
        QVERIFY(!signatureHolds(signedPart + 'x', signature, server.publicKey));
        QVERIFY(!signatureHolds(signedPart, signature, kSender.publicKey));
    }

    void keyFileIsTheOwnersAlone()
    {
        QTemporaryDir folder;
        // The keys folder does not exist yet, so writeKeyFile has to make it.
        const QString file = folder.filePath(u"keys/push.json"_s);
        const EcKeyPair keys = generateKeyPair().value();
        QVERIFY(writeKeyFile(file, keyPairToJson(keys)));
        // The User flags repeat the current user's rights and are masked out before comparing.
        QCOMPARE(QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        const std::optional<EcKeyPair> read = keyPairFromJson(readKeyFile(file).value());
        QVERIFY(read);
        QCOMPARE(read->privateKey, keys.privateKey);
        QCOMPARE(read->publicKey, keys.publicKey);

        // Loosened by hand: tightened at the next read.
        QFile::setPermissions(file, QFile::permissions(file) | QFile::ReadOther | QFile::ReadGroup);
        QVERIFY(readKeyFile(file));
        QVERIFY(!(QFile::permissions(file) & (QFile::ReadOther | QFile::ReadGroup)));

        // Halves that do not belong together are no pair.
        QVERIFY(!keyPairFromJson(keyPairToJson({keys.privateKey, kSender.publicKey})));
        // A file that is not a key file reads as none.
        QFile junk(file);
        // Truncating keeps the file and its permissions, so only the content can be the reason it
        // is refused.
        QVERIFY(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
        junk.write("no es json");
        junk.close();
        QVERIFY(!readKeyFile(file));
        QVERIFY(!readKeyFile(folder.filePath(u"missing.json"_s)));
    }
};

QTEST_GUILESS_MAIN(TestWebPushCrypto)
#include "tst_web_push_crypto.moc"
