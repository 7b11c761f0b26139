/*
 * Keeps one phone number and account kind as a small JSON file in the settings folder. Reads go to
 * the file each time and no copy stays in memory, so a write or a removal shows at the next read.
 */
#include "kept_push_owner.h"

#include "base/app_log.h"
#include "base/private_files.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {
// A phone number and a word; anything larger is not this file.
constexpr qint64 kMaxFileBytes = 4096;
} // namespace

QString keptPushOwnerFile()
{
    return settingsFolder() + u"/push-owner.json"_s;
}

std::optional<PushOwner> keptPushOwner()
{
    QFile file(keptPushOwnerFile());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A file longer than the limit is cut, which normally breaks its JSON; the object then comes
    // out empty and the check below rejects it.
    const QJsonObject object = QJsonDocument::fromJson(file.read(kMaxFileBytes)).object();
    const QJsonValue telefono = object.value(u"telefono"_s);
    const QJsonValue tipo = object.value(u"tipo"_s);
    if (!telefono.isString() || telefono.toString().isEmpty() || !tipo.isString()) {
        mtLog(u"PUSH TOKEN: el ultimo envio guardado es ilegible; se olvida"_s);
        return std::nullopt;
    }
    return PushOwner{telefono.toString(), tipo.toString()};
}

void keepPushOwner(const PushOwner &owner)
{
    // A missing or unreadable file gives nullopt, which equals no owner, so it is written anew.
    if (keptPushOwner() == owner)
        return;
    const QJsonObject object{{u"telefono"_s, owner.telefono}, {u"tipo"_s, owner.tipo}};
    if (!writePrivateFile(keptPushOwnerFile(), QJsonDocument(object).toJson(QJsonDocument::Compact)))
        mtLog(u"PUSH TOKEN: no se pudo guardar a quien se envio"_s);
}

void forgetKeptPushOwner()
{
    if (QFile::remove(keptPushOwnerFile()))
        mtLog(u"PUSH TOKEN: se olvida el ultimo envio; el siguiente espera a que una pagina pida el push"_s);
}

} // namespace ordalis
