#include "private_files.h"

#include "app_log.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {
constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr auto kOwnerFolder = kOwnerOnly | QFileDevice::ExeOwner;
// The "user" bits are the owner's bits as this process sees them.
constexpr auto kUserBits = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;

bool looserThan(QFileDevice::Permissions have, QFileDevice::Permissions allowed)
{
    return (have & ~(allowed | kUserBits)) != 0;
}
} // namespace

QString settingsFolder()
{
    return QFileInfo(QSettings().fileName()).absolutePath();
}

bool writePrivateFile(const QString &path, const QByteArray &bytes)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(folder, kOwnerFolder);
    QSaveFile out(path);
    // Unbuffered: a write that fails in commit's last flush (a full disk)
    // goes unseen, and commit puts an empty file in place.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !out.setPermissions(kOwnerOnly))
        return false;
    if (out.write(bytes) != bytes.size())
        return false;
    return out.commit();
}

void keepSettingsFolderPrivate(const QString &folder)
{
    // Made private before anything is written in it.
    if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
        QFile::setPermissions(folder, kOwnerFolder);
    const QFileInfo info(folder);
    if (!info.isDir() || info.isSymLink())
        return;
    if (looserThan(QFile::permissions(folder), kOwnerFolder) && QFile::setPermissions(folder, kOwnerFolder))
        mtLog(u"AJUSTES: carpeta "_s + folder + u" solo para el usuario (0700)"_s);
    int tightened = 0;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &file : files) {
        if (looserThan(file.permissions(), kOwnerOnly) && QFile::setPermissions(file.filePath(), kOwnerOnly))
            ++tightened;
    }
    if (tightened > 0)
        mtLog(u"AJUSTES: %1 archivos de "_s.arg(tightened) + folder + u" solo para el usuario (0600)"_s);
}

} // namespace ordalis
