#include "window/page_accessibility.h"

#include <QtGlobal>

namespace ordalis {

void exposePagesToAssistiveTechnology()
{
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"))
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
}

bool keepBridgeOnTheAccessibilityBus()
{
    if (qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        return true;
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    return false;
}

} // namespace ordalis
