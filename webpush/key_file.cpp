#include "key_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace ordalis::webpush {

namespace {
constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// Key files are a few hundred bytes; anything larger is not one.
constexpr qint64 kMaxKeyFileBytes = 16 * 1024;
} // namespace

std::optional<QJsonObject> readKeyFile(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly) || in.size() > kMaxKeyFileBytes)
        return std::nullopt;
    // A copy restored with looser rights is tightened again.
    if (in.permissions() & ~(kOwnerOnly | QFileDevice::ReadUser | QFileDevice::WriteUser))
        in.setPermissions(kOwnerOnly);
    const QJsonDocument document = QJsonDocument::fromJson(in.read(kMaxKeyFileBytes));
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

bool writeKeyFile(const QString &file, const QJsonObject &object)
{
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    QSaveFile out(file);
    // Unbuffered: a write that fails in commit's last flush (a full disk)
    // goes unseen, and commit puts an empty file in place.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !out.setPermissions(kOwnerOnly))
        return false;
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Compact);
    if (out.write(bytes) != bytes.size())
        return false;
    return out.commit();
}

QJsonObject keyPairToJson(const EcKeyPair &keys)
{
    return {{u"private"_s, QString::fromLatin1(toBase64Url(keys.privateKey))},
            {u"public"_s, QString::fromLatin1(toBase64Url(keys.publicKey))}};
}

std::optional<EcKeyPair> keyPairFromJson(const QJsonObject &object)
{
    const std::optional<QByteArray> privateKey = fromBase64Url(object.value(u"private"_s).toString().toLatin1());
    const std::optional<QByteArray> publicKey = fromBase64Url(object.value(u"public"_s).toString().toLatin1());
    if (!privateKey || !publicKey)
        return std::nullopt;
    EcKeyPair keys{*privateKey, *publicKey};
    if (!isValidKeyPair(keys))
        return std::nullopt;
    return keys;
}

} // namespace ordalis::webpush
