#pragma once

class QQmlEngine;

namespace ordalis {

// Makes the app's QML modules importable from the engine.
void configureQmlEngine(QQmlEngine &engine);

} // namespace ordalis
