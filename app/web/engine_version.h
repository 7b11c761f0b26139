#pragma once

namespace ordalis {

// Whether the running web engine (not the one built against) is at most
// major.minor: for working around faults of known versions only.
bool webEngineAtMost(int major, int minor);

} // namespace ordalis
