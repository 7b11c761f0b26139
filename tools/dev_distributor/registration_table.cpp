#include "registration_table.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <algorithm>
#include <array>

namespace {

constexpr qsizetype idLength = 32;

} // namespace

QString RegistrationTable::idFor(const QString &serviceName, const QString &token)
{
    for (auto it = m_byId.cbegin(); it != m_byId.cend(); ++it) {
        if (it->serviceName == serviceName && it->token == token)
            return it.key();
    }
    QString id = randomId();
    while (m_byId.contains(id))
        id = randomId();
    m_byId.insert(id, {serviceName, token});
    return id;
}

std::optional<Registration> RegistrationTable::find(const QString &id) const
{
    const auto it = m_byId.constFind(id);
    if (it == m_byId.cend())
        return std::nullopt;
    return *it;
}

qsizetype RegistrationTable::forgetToken(const QString &token)
{
    return m_byId.removeIf([&token](QHash<QString, Registration>::iterator it) { return it->token == token; });
}

bool RegistrationTable::looksLikeId(QStringView text)
{
    return text.size() == idLength && std::all_of(text.begin(), text.end(), [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
           });
}

QString RegistrationTable::randomId()
{
    // Anyone who knows an endpoint can post to it, so ids must not be guessable.
    std::array<quint32, idLength / 8> words{};
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    const QByteArray bytes(reinterpret_cast<const char *>(words.data()), qsizetype(sizeof(words)));
    return QString::fromLatin1(bytes.toHex());
}
