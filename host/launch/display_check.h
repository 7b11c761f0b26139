#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace ordalis {

struct CommandLine;

// What the session hands the app about its display.
struct DisplaySession
{
    QString platformArgument; // -platform
    QString platformVariable; // QT_QPA_PLATFORM, a list ("wayland;xcb")
    QString displayArgument;  // -display, for X11
    QString display;          // DISPLAY
    QString waylandDisplay;   // WAYLAND_DISPLAY
    QString runtimeDir;       // the session's runtime folder; empty: none

    static DisplaySession ofThisProcess(const CommandLine &options, const QString &runtimeDir);
};

// How to ask the machine whether a display is there.
struct DisplayProbes
{
    std::function<bool(const QString &socketPath)> waylandCompositorListens;
    std::function<bool()> waylandPluginInstalled;
    std::function<bool(const QString &display)> xServerAnswers;
    // The connection of an X server that answered, open until the app has
    // its own: an X server resets when its last client leaves, and refuses
    // the connections made meanwhile.
    std::shared_ptr<void> heldConnection;

    static DisplayProbes ofThisMachine();
};

enum class DisplayProblem {
    None,
    NoSession,             // neither X11 nor Wayland named
    DisplayNotSet,         // X11 asked for, DISPLAY empty
    XServerSilent,         // DISPLAY named, nobody answers there
    WaylandCompositorGone, // WAYLAND_DISPLAY named, no compositor on its socket
    WaylandPluginMissing,  // a Wayland session, Qt's plugin for it not installed
};

// The platform plugin to load, decided before Qt loads one: Qt aborts with
// a message about reinstalling when the one it tries finds no display.
struct PlatformChoice
{
    // The plugin to ask Qt for; empty: the one the user named (-platform,
    // QT_QPA_PLATFORM) as it stands.
    QString platform;
    DisplayProblem problem = DisplayProblem::None;
    // What the problem names: the X display (":5") or the Wayland socket.
    QString where;
};

// -platform or QT_QPA_PLATFORM when given (checked when it is X11 or
// Wayland); otherwise Wayland when WAYLAND_DISPLAY names a compositor that
// listens and Qt's plugin for it is installed, else X11 when the X server
// of DISPLAY answers.
PlatformChoice choosePlatform(const DisplaySession &session, const DisplayProbes &probes);

// One line in the user's language that says what is missing.
QString describeDisplayProblem(const PlatformChoice &choice, const QString &language);

} // namespace ordalis
