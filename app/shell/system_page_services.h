#pragma once

#include "platform/page_services.h"

namespace ordalis {

// The real services of this process: the platform's own, the app's
// navigator and its script dialog queue.
PageServices systemPageServices();

} // namespace ordalis
