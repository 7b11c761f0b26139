#pragma once

#include "view_handle.h"

#include <QObject>
#include <QStringList>

#include <functional>

namespace ordalis {

// Runs scripts one after the other, each once the previous one has completed.
// A script that throws ends the chain: neither the rest nor done runs. Nothing
// more runs once context or the view is gone.
void runScriptChain(ViewHandle view, QStringList scripts, QObject *context, std::function<void()> done);

} // namespace ordalis
