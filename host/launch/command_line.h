#pragma once

#include <QString>
#include <QStringList>

namespace ordalis {

struct CommandLine
{
    QString serviceOrigin; // empty: the built-in origin
    QString locationNmea;  // empty: the platform's location service
    QString platform;      // Qt's -platform; empty: not given
    QString display;       // Qt's -display (X11); empty: not given
    bool selfTest = false;
    bool resetPermissions = false;
    // Started by the bus for a call (the D-Bus service file says so): no
    // window until a call asks for one.
    bool startedByBus = false;
    bool showHelp = false;
    bool showVersion = false;
    QString error; // non-empty when the arguments are unusable
};

// Runs before any application object exists, so --help, --version and
// usage errors need no display. Qt's own options (-platform, -reverse, ...)
// are accepted and left for the application object to apply.
CommandLine parseCommandLine(const QStringList &arguments);
QStringList argumentsOf(int argc, const char *const *argv);

QString commandLineHelp();
// The lines for a usage error: what is wrong and where to look.
QString commandLineUsageError(const QString &error);

} // namespace ordalis
