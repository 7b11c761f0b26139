#pragma once

#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>
#include <sys/types.h>

namespace ordalis::testing {

// An X server of its own (Xvfb) for one start: its windows are the only
// ones on its screen.
class XServer
{
public:
    XServer() = default;
    ~XServer();
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    bool start();
    // ":12"
    QString display() const { return m_display; }
    // What the screen shows now; a null image when it cannot be read.
    QImage grab() const;

    // A display number that no server serves: no socket and no lock.
    static QString unservedDisplay();

private:
    QProcess m_process;
    QString m_display;
};

// A session bus of its own, run as the given command prefix's user.
class SessionBus
{
public:
    SessionBus() = default;
    ~SessionBus();
    SessionBus(const SessionBus &) = delete;
    SessionBus &operator=(const SessionBus &) = delete;

    bool start(const QString &socketPath, const QStringList &runAs);
    QString address() const { return m_address; }

private:
    QProcess m_process;
    QString m_address;
};

// A user account made for the test (useradd) and removed with it: a home
// the password database names and no other way to find it. Needs root.
class TestAccount
{
public:
    TestAccount() = default;
    ~TestAccount();
    TestAccount(const TestAccount &) = delete;
    TestAccount &operator=(const TestAccount &) = delete;

    // Empty on success, else why not.
    QString create(const QString &home);
    // setpriv's prefix that runs a command as the account.
    QStringList runAs() const;
    uid_t uid() const { return m_uid; }
    gid_t gid() const { return m_gid; }

private:
    QString m_name;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
};

// CPU seconds (user and system) that a process and everything it started
// have used so far, from /proc; nullopt when the process is gone.
std::optional<double> processTreeCpuSeconds(qint64 pid);

} // namespace ordalis::testing
