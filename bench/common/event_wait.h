#pragma once

#include <functional>

namespace ordalis::bench {

// Runs the event loop until done() holds or timeoutMs has passed; checks
// every pollMs on a precise timer, so a time stamp taken when done() first
// holds is late by at most about pollMs. Returns whether done() held.
bool waitUntil(const std::function<bool()> &done, int timeoutMs, int pollMs = 1);

} // namespace ordalis::bench
