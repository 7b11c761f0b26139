#include "launch/command_line.h"

#include <QCommandLineParser>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

struct QtOption
{
    QLatin1StringView name;
    bool takesValue;
};

// The options QGuiApplication and its X11 and Qt Quick parts take out of
// argv; they reach us first and must not be usage errors.
constexpr QtOption kQtOptions[] = {
    {"platform"_L1, true},        {"platformpluginpath"_L1, true},
    {"platformtheme"_L1, true},   {"plugin"_L1, true},
    {"qwindowgeometry"_L1, true}, {"qwindowtitle"_L1, true},
    {"qwindowicon"_L1, true},     {"geometry"_L1, true},
    {"title"_L1, true},           {"icon"_L1, true},
    {"display"_L1, true},         {"name"_L1, true},
    {"session"_L1, true},         {"style"_L1, true},
    {"qmljsdebugger"_L1, true},   {"reverse"_L1, false},
    {"sync"_L1, false},           {"nograb"_L1, false},
    {"dograb"_L1, false},         {"testability"_L1, false},
};

constexpr auto kShortcuts = "Keyboard shortcuts:\n"
                            "  Ctrl+F               Find in the page; Enter, Shift+Enter: next, previous;\n"
                            "                       Esc: close the find bar.\n"
                            "  Ctrl+plus, Ctrl+=    Zoom in (every page; kept for the next run).\n"
                            "  Ctrl+minus           Zoom out.\n"
                            "  Ctrl+0               Zoom back to 100 %.\n"
                            "  Ctrl+wheel           Zoom in or out.\n"
                            "  Ctrl+P               Save the page as a PDF.\n"
                            "  Ctrl+R, F5           Reload the page.\n"
                            "  Esc, Alt+Left        Go back. In a form field Esc is the page's first;\n"
                            "                       a second Esc goes back.\n"
                            "  Mouse back button    Go back.\n"
                            "  Ctrl+W               Close the page on top (not the tabs).\n"
                            "  Shift+F10            The context menu of what has the keys (a form field).\n"
                            "  F11                  Full screen, and back.\n"
                            "  Ctrl+Q               Quit.\n"_L1;

void describe(QCommandLineParser &parser)
{
    // Qt's options are single-dash words (-platform, -reverse).
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(u"Ordalis: appointments, in a native window."_s);
    parser.addOption({u"service-origin"_s, u"Origin of the service to open, e.g. http://127.0.0.1:8080."_s, u"URL"_s});
    parser.addOption({u"location-nmea"_s,
                      u"Replay the positions of an NMEA file instead of asking the system's location service."_s,
                      u"FILE"_s});
    parser.addOption({u"self-test"_s, u"Load every view once and quit (exit status 0 when all load)."_s});
    parser.addOption({u"reset-permissions"_s,
                      u"Forget the answers about location and notifications (the app asks again) and quit."_s});
    parser.addOption({u"started-by-bus"_s,
                      u"Started by the session bus for a call (the D-Bus service file passes it): a push message "
                      "is shown without a window, and the app ends when idle; a launcher's call or a "
                      "notification's click opens the window."_s});
    // Qt's own help and version options print through an application
    // object, which does not exist yet.
    parser.addOption({{u"h"_s, u"help"_s}, u"Show this help and quit."_s});
    parser.addOption({{u"v"_s, u"version"_s}, u"Show the version and quit."_s});
    for (const QtOption &qt : kQtOptions) {
        QCommandLineOption option(QString(qt.name));
        if (qt.takesValue)
            option.setValueName(u"value"_s);
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    describe(parser);
    CommandLine result;
    // What follows --webEngineArgs is for the web engine (Chromium's flags).
    const QStringList ours = arguments.mid(0, arguments.indexOf(u"--webEngineArgs"_s));
    if (!parser.parse(ours)) {
        result.error = parser.errorText();
        return result;
    }
    result.showHelp = parser.isSet(u"help"_s);
    result.showVersion = parser.isSet(u"version"_s);
    result.selfTest = parser.isSet(u"self-test"_s);
    result.resetPermissions = parser.isSet(u"reset-permissions"_s);
    result.startedByBus = parser.isSet(u"started-by-bus"_s);
    result.serviceOrigin = parser.value(u"service-origin"_s);
    result.locationNmea = parser.value(u"location-nmea"_s);
    result.platform = parser.value(u"platform"_s);
    result.display = parser.value(u"display"_s);
    if (!parser.positionalArguments().isEmpty())
        result.error = u"Unexpected argument: "_s + parser.positionalArguments().constFirst();
    return result;
}

QStringList argumentsOf(int argc, const char *const *argv)
{
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

QString commandLineHelp()
{
    QCommandLineParser parser;
    describe(parser);
    // Without an application object the usage line has no program name.
    const QString options = parser.helpText().section(u'\n', 1);
    return u"Usage: ordalis [options]\n"_s + options
           + u"\nQt's own options (-platform, -reverse, ...) are accepted as well, and the web engine's\n"
             "after --webEngineArgs.\n\n"_s
           + kShortcuts;
}

QString commandLineUsageError(const QString &error)
{
    return u"ordalis: "_s + error + u"\nTry 'ordalis --help' for more information.\n"_s;
}

} // namespace ordalis
