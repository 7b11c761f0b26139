#include "system_page_services.h"

#include "app_navigator.h"
#include "base/app_log.h"
#include "js_dialogs.h"
#include "platform/connectivity.h"
#include "platform/haptics.h"
#include "platform/share_sheet.h"
#include "platform/url_launcher.h"

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

Connectivity &loggedSystemConnectivity()
{
    static Connectivity &connectivity = []() -> Connectivity & {
        Connectivity &system = systemConnectivity();
        if (!systemConnectivityHasBackend())
            mtLog(u"CONNECTIVITY: sin backend de red, se asume conectado"_s);
        return system;
    }();
    return connectivity;
}

} // namespace

PageServices systemPageServices()
{
    return {&loggedSystemConnectivity(), &systemHaptics(),       &systemUrlLauncher(),
            &AppNavigator::instance(),   &JsDialogs::instance(), &systemShareSheet()};
}

} // namespace ordalis
