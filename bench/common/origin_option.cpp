/*
 * Parses the command line and accepts the origin only if it has both a scheme and a host.
 */
#include "origin_option.h"

#include <QCommandLineParser>
#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace ordalis::bench {

std::optional<QUrl> originFromCommandLine(const QCoreApplication &app, const QString &description)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(description);
    parser.addHelpOption();
    const QCommandLineOption originOption(u"origin"_s, u"Service origin, e.g. http://127.0.0.1:8080."_s, u"URL"_s);
    parser.addOption(originOption);
    // process() exits the program itself after --help or an unknown option.
    parser.process(app);
    const QUrl origin(parser.value(originOption));
    // "localhost:8080" is refused: "localhost" is read as the scheme, leaving no host.
    if (!origin.isValid() || origin.scheme().isEmpty() || origin.host().isEmpty())
        return std::nullopt;
    return origin;
}

} // namespace ordalis::bench
