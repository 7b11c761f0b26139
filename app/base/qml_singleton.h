#pragma once

#include <QQmlEngine>

namespace ordalis {

// Hands a process-wide object to QML as a singleton. The process keeps it:
// pages may still reach it while the QML engine is torn down.
template <typename T>
T *keptQmlSingleton(T &object)
{
    QQmlEngine::setObjectOwnership(&object, QQmlEngine::CppOwnership);
    return &object;
}

} // namespace ordalis
