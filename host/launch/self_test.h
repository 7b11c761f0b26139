#pragma once

class QQmlEngine;

namespace ordalis {

// Compiles every QML file of the app and the host, instantiates the main
// window once, and reports what failed. Returns the process exit status.
int runSelfTest(QQmlEngine &engine);

} // namespace ordalis
