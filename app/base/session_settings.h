#pragma once

#include <QSettings>

namespace ordalis {

// Keeps the app's settings in memory for the whole run. Every QSettings of
// the process on the same file shares what this one holds, so what could
// not be written (a full or read-only disk) is still read back until the
// app ends; without a holder, a file that was never written is dropped
// with its values as soon as the last QSettings on it goes.
class SessionSettings
{
public:
    SessionSettings() = default;
    SessionSettings(const SessionSettings &) = delete;
    SessionSettings &operator=(const SessionSettings &) = delete;

private:
    QSettings m_held;
};

} // namespace ordalis
