/*
 * Provides what a program needs around it when a test starts it: an X server, a session bus and a
 * user account, plus a reading of the CPU time it used. Both servers are child processes that
 * announce themselves with a first line on stdout; their start methods wait for that line, and the
 * destructors stop them. The prefix from TestAccount::runAs can be given to SessionBus::start, so
 * that the bus belongs to the account. The bus should then be destroyed before the account,
 * because userdel refuses a user whose processes still run.
 */
#include "start_fixtures.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <pwd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace ordalis::testing {

namespace {

// The first line a helper prints: the X server's display number, the bus's
// address.
QString firstLine(QProcess &process, int timeoutMs)
{
    // Output is collected across calls because a line can arrive in pieces. The end of the process
    // also ends the wait; a helper that dies without printing gives an empty string, which the
    // callers take as failure.
    QByteArray out;
    const bool got = QTest::qWaitFor(
        [&] {
            out += process.readAllStandardOutput();
            return out.contains('\n') || process.state() == QProcess::NotRunning;
        },
        timeoutMs);
    return got ? QString::fromUtf8(out.left(out.indexOf('\n'))).trimmed() : QString();
}

void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    // SIGTERM comes first so that a server can clean up after itself; Xvfb then removes its socket
    // and lock file. SIGKILL follows only after five seconds.
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace

XServer::~XServer()
{
    stop(m_process);
}

bool XServer::start()
{
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.setStandardErrorFile(QProcess::nullDevice());
    // With -displayfd the server picks a free display number itself and writes it to descriptor 1
    // once it is ready, so reading the number is also the wait for readiness.
    m_process.start(u"Xvfb"_s,
                    {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1440x900x24"_s, u"-nolisten"_s, u"tcp"_s});
    const QString number = firstLine(m_process, 10000);
    if (number.isEmpty())
        return false;
    m_display = u':' + number;
    return true;
}

QImage XServer::grab() const
{
    using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;
    // xcb_connect returns an object even when it fails, and that object must be released too. So
    // the owner is set up first and the error is asked for afterwards.
    const Connection connection(xcb_connect(m_display.toLatin1().constData(), nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(connection.get()))
        return {};
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data;
    const auto cookie = xcb_get_image(connection.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0,
                                      screen->width_in_pixels, screen->height_in_pixels, ~0u);
    const std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(connection.get(), cookie, nullptr), &std::free);
    // For the screen that start() asks for, the reply must hold 1440 * 900 * 4 = 5,184,000 bytes.
    const int width = screen->width_in_pixels;
    const int height = screen->height_in_pixels;
    // Depth 24 comes as 32 bits a pixel, blue first: Qt's RGB32.
    if (!reply || reply->depth != 24 || xcb_get_image_data_length(reply.get()) != width * height * 4)
        return {};
    // The QImage constructor only wraps the reply's memory, which is freed on return; copy() gives
    // the caller pixels of its own.
    return QImage(xcb_get_image_data(reply.get()), width, height, width * 4, QImage::Format_RGB32).copy();
}

QString XServer::unservedDisplay()
{
    // The number is looked up, not reserved. An empty string means that each number from 3100 to
    // 3999 has a socket or a lock.
    for (int number = 3100; number < 4000; ++number) {
        if (!QFile::exists(u"/tmp/.X11-unix/X%1"_s.arg(number)) && !QFile::exists(u"/tmp/.X%1-lock"_s.arg(number)))
            return u":%1"_s.arg(number);
    }
    return {};
}

SessionBus::~SessionBus()
{
    stop(m_process);
}

bool SessionBus::start(const QString &socketPath, const QStringList &runAs)
{
    QStringList command = runAs;
    command << u"dbus-daemon"_s << u"--session"_s << u"--nofork"_s << u"--nopidfile"_s << u"--print-address=1"_s
            << u"--address=unix:path="_s + socketPath;
    m_process.setStandardErrorFile(QProcess::nullDevice());
    // The first word is the program: setpriv with an account's prefix, dbus-daemon with an empty
    // one. start() takes the list by reference and so sees it without that word. --nofork keeps
    // the daemon in the process that stop() ends.
    m_process.start(command.takeFirst(), command);
    m_address = firstLine(m_process, 10000);
    return !m_address.isEmpty();
}

TestAccount::~TestAccount()
{
    if (!m_name.isEmpty())
        QProcess::execute(u"userdel"_s, {m_name});
}

namespace {
constexpr auto kAccountPrefix = "ordalis-start-"_L1;

// Accounts that a run which did not end (killed on a timeout) left behind:
// the process named in each is gone.
void removeLeftAccounts()
{
    // Names are gathered first and deleted after endpwent, so the user database does not change
    // while it is being walked. An account whose process is still in /proc belongs to a run in
    // progress and stays.
    QStringList left;
    setpwent();
    while (const passwd *account = getpwent()) {
        const QString name = QString::fromLatin1(account->pw_name);
        if (name.startsWith(kAccountPrefix) && !QFile::exists(u"/proc/"_s + name.mid(kAccountPrefix.size())))
            left << name;
    }
    endpwent();
    for (const QString &name : std::as_const(left))
        QProcess::execute(u"userdel"_s, {name});
}
} // namespace

QString TestAccount::create(const QString &home)
{
    if (geteuid() != 0)
        return u"making a test account needs root (useradd)"_s;
    removeLeftAccounts();
    const QString name = kAccountPrefix + QString::number(QCoreApplication::applicationPid());
    // execute returns the exit status of useradd, or -2 when it cannot be started and -1 when it
    // crashes, so each failure is non-zero.
    const int made =
        QProcess::execute(u"useradd"_s, {u"--system"_s, u"--no-create-home"_s, u"--user-group"_s, u"--home-dir"_s, home,
                                         u"--shell"_s, u"/usr/sbin/nologin"_s, name});
    if (made != 0)
        return u"useradd failed with status %1"_s.arg(made);
    // Set before the lookup, so the destructor removes the account even if the lookup fails. While
    // it is empty, the destructor deletes nothing.
    m_name = name;
    const passwd *account = getpwnam(name.toLatin1().constData());
    if (!account)
        return u"the new account is not in the password database"_s;
    m_uid = account->pw_uid;
    m_gid = account->pw_gid;
    return {};
}

QStringList TestAccount::runAs() const
{
    // Valid only after create() has succeeded: until then both ids are 0, which is root. The
    // closing "--" leaves the options of the appended command to that command.
    return {u"setpriv"_s, u"--reuid=%1"_s.arg(m_uid), u"--regid=%1"_s.arg(m_gid), u"--clear-groups"_s, u"--"_s};
}

std::optional<double> processTreeCpuSeconds(qint64 pid)
{
    struct Stat
    {
        qint64 parent = 0;
        double ticks = 0;
    };
    // One pass over /proc records each process with its parent; the tree is put together
    // afterwards. A process that ends during the pass is skipped.
    QHash<qint64, Stat> processes;
    const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        const qint64 id = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        QFile file(u"/proc/"_s + entry + u"/stat"_s);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Fields are counted from behind the last parenthesis: "42 (a) b) S 7 ..." leaves "S 7
        // ...", so field 0 is the state and field 1 the parent, 7.
        const QByteArray line = file.readAll();
        // The name in parentheses may hold spaces and parentheses itself.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 15)
            continue;
        // After the name: state, ppid, ... utime (12th), stime, cutime, cstime.
        processes.insert(id, {fields.at(1).toLongLong(), fields.at(11).toDouble() + fields.at(12).toDouble()
                                                             + fields.at(13).toDouble() + fields.at(14).toDouble()});
    }
    if (!processes.contains(pid))
        return std::nullopt;
    double ticks = 0;
    QList<qint64> tree{pid};
    // The list grows while it is walked, hence an index and not an iterator. If 10 started 11 and
    // 11 started 12, it goes from 10 to 10, 11 and then 10, 11, 12. Children that have ended and
    // been waited for count through their parent's cutime and cstime.
    for (qsizetype i = 0; i < tree.size(); ++i) {
        ticks += processes.value(tree.at(i)).ticks;
        for (auto it = processes.cbegin(); it != processes.cend(); ++it) {
            if (it->parent == tree.at(i))
                tree << it.key();
        }
    }
    // The kernel counts in clock ticks: at 100 a second, 250 ticks are 2.5 seconds.
    return ticks / double(sysconf(_SC_CLK_TCK));
}

} // namespace ordalis::testing
