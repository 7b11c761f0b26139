#include "engine_version.h"

#include <QVersionNumber>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

namespace ordalis {

bool webEngineAtMost(int major, int minor)
{
    static const QVersionNumber running = QVersionNumber::fromString(QLatin1StringView(qWebEngineVersion()));
    return QVersionNumber::compare(QVersionNumber(running.majorVersion(), running.minorVersion()),
                                   QVersionNumber(major, minor))
           <= 0;
}

} // namespace ordalis
