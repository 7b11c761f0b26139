/*
 * Turns a QSettings error status into a log line and, when the path is a regular file, a copy
 * beside it; the original stays as it was.
 */
#include "unreadable_settings.h"

#include "app_log.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace ordalis {

QString keepUnreadableSettings(const QSettings &settings)
{
    const QSettings::Status status = settings.status();
    if (status == QSettings::NoError)
        return {};
    const QString path = settings.fileName();
    const QString reason = status == QSettings::FormatError ? u"error de formato"_s : u"sin acceso"_s;
    if (!QFileInfo(path).isFile()) {
        mtLog(u"AJUSTES ILEGIBLES: "_s + path + u" ("_s + reason + u"), sin copia: no es un archivo"_s);
        return {};
    }
    const QString copy = path + u".ilegible"_s;
    // QFile::copy does not overwrite, so a copy kept from an earlier failure has to go first or
    // this one would fail.
    QFile::remove(copy);
    if (!QFile::copy(path, copy)) {
        mtLog(u"AJUSTES ILEGIBLES: "_s + path + u" ("_s + reason + u"), sin copia: no se pudo escribir "_s + copy);
        return {};
    }
    mtLog(u"AJUSTES ILEGIBLES: "_s + path + u" ("_s + reason + u"), copia en "_s + copy);
    return copy;
}

} // namespace ordalis
