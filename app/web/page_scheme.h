#pragma once

#include <QByteArray>

namespace ordalis {

// Registers a scheme of the app's own that a page's documents reach by a
// request from their script (the native side's answers to them): loadable
// from https pages, whatever their content policy, and by an XHR from the
// page's origin. Before the web engine starts.
void registerPageScheme(const QByteArray &name);

} // namespace ordalis
