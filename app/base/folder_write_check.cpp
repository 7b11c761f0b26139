/*
 * Tests a folder by really writing to it and returns the first error met. Directories made on the
 * way stay. The probe file is removed even when a step on it failed.
 */
#include "folder_write_check.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace ordalis {

namespace {
// About what a settings file holds: enough that a full disk refuses it.
constexpr size_t kProbeBytes = 512;
} // namespace

int folderWriteError(const QString &folder)
{
    std::error_code made;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(folder).toStdString()), made);
    if (made)
        return made.value();
    QByteArray name = QFile::encodeName(folder) + "/.ordalis-escritura-XXXXXX";
    // mkstemp writes the chosen name into this buffer, which unlink needs below.
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return errno;
    const QByteArray probe(kProbeBytes, '\n');
    int error = 0;
    if (write(fd, probe.constData(), probe.size()) != ssize_t(probe.size()))
        error = errno ? errno : ENOSPC;
    else if (fdatasync(fd) != 0)
        error = errno;
    // Closing can report a late write error, but an earlier one is kept.
    if (close(fd) != 0 && error == 0)
        error = errno;
    unlink(name.constData());
    return error;
}

} // namespace ordalis
