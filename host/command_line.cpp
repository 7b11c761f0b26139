#include "command_line.h"

#include <QCommandLineParser>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {
void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(u"Ordalis: appointments, in a native window."_s);
    parser.addOption({u"service-origin"_s, u"Origin of the service to open, e.g. http://127.0.0.1:8080."_s, u"URL"_s});
    parser.addOption({u"location-nmea"_s,
                      u"Replay the positions of an NMEA file instead of asking the system's location service."_s,
                      u"FILE"_s});
    parser.addOption({u"self-test"_s, u"Load every view once and quit (exit status 0 when all load)."_s});
    parser.addHelpOption();
    parser.addVersionOption();
}
} // namespace

CommandLine parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    describe(parser);
    CommandLine result;
    if (!parser.parse(arguments)) {
        result.error = parser.errorText();
        return result;
    }
    result.showHelp = parser.isSet(u"help"_s);
    result.showVersion = parser.isSet(u"version"_s);
    result.selfTest = parser.isSet(u"self-test"_s);
    result.serviceOrigin = parser.value(u"service-origin"_s);
    result.locationNmea = parser.value(u"location-nmea"_s);
    if (!parser.positionalArguments().isEmpty())
        result.error = u"Unexpected argument: "_s + parser.positionalArguments().constFirst();
    return result;
}

QString commandLineHelp()
{
    QCommandLineParser parser;
    describe(parser);
    return parser.helpText();
}

} // namespace ordalis
