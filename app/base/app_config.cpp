/*
 * Passes QML the origin from mtServiceOrigin, keeping no copy itself.
 */
#include "app_config.h"

#include "service_config.h"

namespace ordalis {

QString AppConfig::serviceOrigin() const
{
    return mtServiceOrigin();
}

} // namespace ordalis
