#include "launch/display_check.h"

#include "launch/command_line.h"

#include "base/lang.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

// libwayland's own default when WAYLAND_DISPLAY is empty.
constexpr auto kDefaultWaylandDisplay = "wayland-0"_L1;

QString waylandSocket(const QString &waylandDisplay, const QString &runtimeDir)
{
    if (waylandDisplay.startsWith(u'/'))
        return waylandDisplay;
    return runtimeDir.isEmpty() ? QString() : runtimeDir + u'/' + waylandDisplay;
}

PlatformChoice x11(const QString &display, const DisplayProbes &probes)
{
    if (display.isEmpty())
        return {{}, DisplayProblem::DisplayNotSet, {}};
    if (!probes.xServerAnswers(display))
        return {{}, DisplayProblem::XServerSilent, display};
    return {u"xcb"_s, DisplayProblem::None, display};
}

PlatformChoice wayland(const QString &waylandDisplay, const QString &runtimeDir, const DisplayProbes &probes)
{
    const QString socket = waylandSocket(waylandDisplay, runtimeDir);
    if (socket.isEmpty() || !probes.waylandCompositorListens(socket))
        return {{}, DisplayProblem::WaylandCompositorGone, socket.isEmpty() ? waylandDisplay : socket};
    if (!probes.waylandPluginInstalled())
        return {{}, DisplayProblem::WaylandPluginMissing, socket};
    return {u"wayland"_s, DisplayProblem::None, socket};
}

// The plugins the user named, in Qt's order: the first that has its
// display wins. Plugins that need no session (offscreen, vnc, ...) always do.
PlatformChoice checkNamed(const QString &named, const DisplaySession &session, const QString &xDisplay,
                          const DisplayProbes &probes)
{
    std::optional<PlatformChoice> firstProblem;
    for (const QString &entry : named.split(u';', Qt::SkipEmptyParts)) {
        // "xcb:option=value" passes options to the plugin.
        const QString plugin = entry.section(u':', 0, 0).trimmed();
        PlatformChoice checked;
        if (plugin == "xcb"_L1) {
            checked = x11(xDisplay, probes);
        } else if (plugin.startsWith("wayland"_L1)) {
            const QString display =
                session.waylandDisplay.isEmpty() ? QString(kDefaultWaylandDisplay) : session.waylandDisplay;
            checked = wayland(display, session.runtimeDir, probes);
        }
        if (checked.problem == DisplayProblem::None)
            return {};
        if (!firstProblem)
            firstProblem = checked;
    }
    if (!firstProblem)
        return {};
    firstProblem->platform.clear();
    return *firstProblem;
}

bool waylandPluginIn(const QString &folder)
{
    return !QDir(folder).entryList({u"libqwayland-*.so"_s}, QDir::Files).isEmpty();
}

} // namespace

DisplaySession DisplaySession::ofThisProcess(const CommandLine &options, const QString &runtimeDir)
{
    return {options.platform,
            qEnvironmentVariable("QT_QPA_PLATFORM"),
            options.display,
            qEnvironmentVariable("DISPLAY"),
            qEnvironmentVariable("WAYLAND_DISPLAY"),
            runtimeDir};
}

DisplayProbes DisplayProbes::ofThisMachine()
{
    DisplayProbes probes;
    probes.waylandCompositorListens = [](const QString &socketPath) {
        const QByteArray path = QFile::encodeName(socketPath);
        struct stat info
        {};
        sockaddr_un address{};
        if (stat(path.constData(), &info) != 0 || !S_ISSOCK(info.st_mode)
            || size_t(path.size()) >= sizeof address.sun_path)
            return false;
        // A socket left behind by a compositor that ended refuses.
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        const bool listens = connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
        close(fd);
        return listens;
    };
    probes.waylandPluginInstalled = [] {
        QStringList folders;
        if (const QString own = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"); !own.isEmpty())
            folders << own;
        for (const QString &path : qEnvironmentVariable("QT_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts))
            folders << path + u"/platforms"_s;
        folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + u"/platforms"_s;
        return std::any_of(folders.cbegin(), folders.cend(), waylandPluginIn);
    };
    auto held = std::make_shared<std::shared_ptr<xcb_connection_t>>();
    probes.heldConnection = held;
    probes.xServerAnswers = [held](const QString &display) {
        std::shared_ptr<xcb_connection_t> connection(xcb_connect(display.toLocal8Bit().constData(), nullptr),
                                                     &xcb_disconnect);
        if (xcb_connection_has_error(connection.get()) != 0)
            return false;
        *held = std::move(connection);
        return true;
    };
    return probes;
}

PlatformChoice choosePlatform(const DisplaySession &session, const DisplayProbes &probes)
{
    const QString xDisplay = session.displayArgument.isEmpty() ? session.display : session.displayArgument;
    const QString named = session.platformArgument.isEmpty() ? session.platformVariable : session.platformArgument;
    if (!named.isEmpty())
        return checkNamed(named, session, xDisplay, probes);

    std::optional<PlatformChoice> waylandChoice;
    if (!session.waylandDisplay.isEmpty()) {
        waylandChoice = wayland(session.waylandDisplay, session.runtimeDir, probes);
        if (waylandChoice->problem == DisplayProblem::None)
            return *waylandChoice;
    }
    // X11 also serves a Wayland session whose plugin is missing (Xwayland).
    const PlatformChoice x11Choice = x11(xDisplay, probes);
    if (x11Choice.problem == DisplayProblem::None)
        return x11Choice;
    if (!waylandChoice)
        return x11Choice.problem == DisplayProblem::DisplayNotSet ? PlatformChoice{{}, DisplayProblem::NoSession, {}}
                                                                  : x11Choice;
    // What the user can mend first: the plugin, else whichever display
    // the session named.
    if (waylandChoice->problem == DisplayProblem::WaylandPluginMissing
        || x11Choice.problem == DisplayProblem::DisplayNotSet)
        return *waylandChoice;
    return x11Choice;
}

QString describeDisplayProblem(const PlatformChoice &choice, const QString &language)
{
    switch (choice.problem) {
    case DisplayProblem::None:
        return {};
    case DisplayProblem::NoSession:
        return Lang::t(u"display_no_session"_s, language);
    case DisplayProblem::DisplayNotSet:
        return Lang::t(u"display_not_set"_s, language);
    case DisplayProblem::XServerSilent:
        return Lang::t(u"display_x_silent"_s, language).arg(choice.where);
    case DisplayProblem::WaylandCompositorGone:
        return Lang::t(u"display_wayland_gone"_s, language).arg(choice.where);
    case DisplayProblem::WaylandPluginMissing:
        return Lang::t(u"display_wayland_plugin"_s, language);
    }
    return {};
}

} // namespace ordalis
