#include "window/page_accessibility.h"

#include <QtGlobal>

namespace ordalis {

void exposePagesToAssistiveTechnology()
{
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"))
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
}

} // namespace ordalis
