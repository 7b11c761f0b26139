#include "page_services.h"

#include "connectivity.h"
#include "haptics.h"
#include "share_sheet.h"
#include "shell/app_navigator.h"
#include "shell/js_dialogs.h"
#include "url_launcher.h"

namespace ordalis {

PageServices systemPageServices()
{
    return {&systemConnectivity(), &systemHaptics(), &systemUrlLauncher(), &AppNavigator::instance(),
            &JsDialogs::instance(), &systemShareSheet()};
}

} // namespace ordalis
