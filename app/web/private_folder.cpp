#include "private_folder.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString preparePrivateFolder(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const QString refusal = u"refusing the export folder "_s + path + u": "_s;

    // Made here unless something stands under the name already; the checks
    // below then judge whatever is there, ours or not.
    if (::mkdir(name.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return refusal + u"cannot create it: "_s + systemError(errno);

    struct stat info = {};
    if (::lstat(name.constData(), &info) != 0)
        return refusal + systemError(errno);
    if (S_ISLNK(info.st_mode))
        return refusal + u"it is a symbolic link"_s;
    if (!S_ISDIR(info.st_mode))
        return refusal + u"it is not a directory"_s;
    if (info.st_uid != ::geteuid())
        return refusal + u"it is owned by user "_s + QString::number(info.st_uid);
    // Only the permission bits: a set-group-id bit inherited from the parent
    // folder gives nobody access.
    const mode_t permissions = info.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO);
    if (permissions != S_IRWXU)
        return refusal + u"it has mode 0"_s + QString::number(permissions, 8) + u", not 0700"_s;
    return {};
}

} // namespace ordalis
