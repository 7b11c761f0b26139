#include "registration_table.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcRegistrations, "ordalis.devdistributor.registrations")

namespace {

constexpr qsizetype idLength = 32;

} // namespace

bool RegistrationTable::useStateFile(const QString &file, QString *error)
{
    m_stateFile = file;
    QFile in(file);
    if (!in.exists())
        return true;
    if (!in.open(QIODevice::ReadOnly)) {
        *error = in.errorString();
        return false;
    }
    const QJsonDocument document = QJsonDocument::fromJson(in.readAll());
    if (!document.isObject()) {
        *error = u"not a registrations file"_s;
        return false;
    }
    const int port = document[u"port"_s].toInt();
    m_port = port > 0 && port <= 65535 ? quint16(port) : 0;
    for (const QJsonValue &entry : document[u"registrations"_s].toArray()) {
        const QString id = entry[u"id"_s].toString();
        const Registration registration{entry[u"service"_s].toString(), entry[u"token"_s].toString()};
        if (looksLikeId(id) && !registration.serviceName.isEmpty() && !registration.token.isEmpty())
            m_byId.insert(id, registration);
    }
    qCInfo(lcRegistrations, "%lld registration(s) kept from %s", qlonglong(m_byId.size()), qUtf8Printable(file));
    return true;
}

void RegistrationTable::save() const
{
    if (m_stateFile.isEmpty())
        return;
    QJsonArray entries;
    for (auto it = m_byId.cbegin(); it != m_byId.cend(); ++it)
        entries.append(QJsonObject{{u"id"_s, it.key()}, {u"service"_s, it->serviceName}, {u"token"_s, it->token}});
    // Tokens and endpoints are as good as addresses to post to: the user's alone.
    QSaveFile out(m_stateFile);
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        qCWarning(lcRegistrations, "cannot write %s: %s", qUtf8Printable(m_stateFile),
                  qUtf8Printable(out.errorString()));
        return;
    }
    const QJsonObject state{{u"port"_s, int(m_port)}, {u"registrations"_s, entries}};
    out.write(QJsonDocument(state).toJson(QJsonDocument::Compact));
    if (!out.commit())
        qCWarning(lcRegistrations, "cannot write %s: %s", qUtf8Printable(m_stateFile),
                  qUtf8Printable(out.errorString()));
}

void RegistrationTable::keepPort(quint16 port)
{
    if (port == m_port)
        return;
    m_port = port;
    save();
}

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
    save();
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
    const qsizetype forgotten =
        m_byId.removeIf([&token](QHash<QString, Registration>::iterator it) { return it->token == token; });
    if (forgotten > 0)
        save();
    return forgotten;
}

qsizetype RegistrationTable::rotateAll()
{
    QHash<QString, Registration> rotated;
    for (const Registration &registration : std::as_const(m_byId)) {
        QString id = randomId();
        while (m_byId.contains(id) || rotated.contains(id))
            id = randomId();
        rotated.insert(id, registration);
    }
    m_byId = std::move(rotated);
    save();
    return m_byId.size();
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
