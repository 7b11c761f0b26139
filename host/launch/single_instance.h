#pragma once

#include "launch/command_line.h"

#include <optional>

namespace ordalis {

// One app per user session: when the app's bus name already has an owner,
// a launch hands its request to that instance (the window comes to the
// front, a --service-origin must be the running one) and ends. Returns the
// exit status then; nothing when this launch should start the app itself
// (no instance, no session bus, or a run that never hands over: --help,
// --version, --self-test, a usage error). Needs no application object.
std::optional<int> handOverToRunningInstance(const CommandLine &options);

} // namespace ordalis
