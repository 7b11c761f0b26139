#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace ordalis {

struct CommandLine
{
    QString serviceOrigin; // empty: the built-in origin
    QString locationNmea;  // empty: the platform's location service
    bool selfTest = false;
    bool showHelp = false;
    bool showVersion = false;
    QString error; // non-empty when the arguments are unusable
};

CommandLine parseCommandLine(const QStringList &arguments);
QString commandLineHelp();

} // namespace ordalis
