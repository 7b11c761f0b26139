#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace ordalis::testing {

// A small tmpfs of a test's own, in a mount namespace of the test process:
// the test and the programs it starts see it, nothing else on the machine
// does, and it goes with the process. Needs root (CAP_SYS_ADMIN).
class SmallTmpfs
{
public:
    SmallTmpfs() = default;
    ~SmallTmpfs()
    {
        if (!m_folder.isEmpty())
            umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs &) = delete;
    SmallTmpfs &operator=(const SmallTmpfs &) = delete;

    // Empty when folder is now a tmpfs of that size, else why it cannot be
    // had here (for a skip).
    QString mount(const QString &folder, const QByteArray &size = "512k")
    {
        if (geteuid() != 0)
            return QStringLiteral("mounting a tmpfs needs root");
        if (const QString entered = enterOwnMountNamespace(); !entered.isEmpty())
            return entered;
        QDir().mkpath(folder);
        if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, ("size=" + size).constData()) != 0)
            return QStringLiteral("mount tmpfs: ") + QString::fromLocal8Bit(std::strerror(errno));
        m_folder = folder;
        return {};
    }

    // Takes what is left with a file of its own: the next write finds the
    // disk full.
    bool fill() const
    {
        const int fd = open(QFile::encodeName(m_folder + QStringLiteral("/.filler")).constData(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'x');
        while (write(fd, block.constData(), block.size()) > 0) {
        }
        const bool full = errno == ENOSPC;
        // The last page can still take a few bytes.
        while (write(fd, "x", 1) > 0) {
        }
        close(fd);
        return full;
    }

    bool makeReadOnly() const
    {
        return ::mount(nullptr, QFile::encodeName(m_folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    // Once per process, from the thread that starts the programs (a mount
    // namespace belongs to a thread until it forks).
    static QString enterOwnMountNamespace()
    {
        static const QString failure = [] {
            if (unshare(CLONE_NEWNS) != 0)
                return QStringLiteral("unshare(CLONE_NEWNS): ") + QString::fromLocal8Bit(std::strerror(errno));
            // Nothing mounted here reaches the machine's namespace.
            if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                return QStringLiteral("making / private: ") + QString::fromLocal8Bit(std::strerror(errno));
            return QString();
        }();
        return failure;
    }

    QString m_folder;
};

} // namespace ordalis::testing
