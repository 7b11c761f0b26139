#pragma once

#include <QString>

#include <vector>

namespace ordalis {

// What this run can keep on disk: the settings (the answers to permission
// questions among them), the engine's storage (cookies: the sign-in) and
// its cache. Checked once at start-up; what cannot be kept lives in memory
// for the session (the settings through SessionSettings, the engine's
// profile off the record) and is said once.
class KeptStorage
{
public:
    enum class Store { Settings, SignIn, Cache };

    struct Unwritable
    {
        Store store;
        QString folder;
        int error; // errno
    };

    // Tries each folder (folderWriteError).
    static KeptStorage check(const QString &settingsFolder, const QString &engineStorage, const QString &engineCache);
    // Starts checking the folders of this run (the settings' and the
    // profile's) on a thread of its own: syncing to a busy disk can take
    // a good part of a second, which start-up need not wait for.
    static void startCheckingThisRun();
    // This run's outcome, once the check has ended (waited for here when
    // it has not); the first call says in the log what is not kept.
    // Everything is kept when no check was started.
    static const KeptStorage &current();

    bool keeps(Store store) const;
    const std::vector<Unwritable> &unwritable() const { return m_unwritable; }

    // One log line on what is not kept and why; empty when all is.
    QString logLine() const;
    // What the user loses, in language: empty when nothing worth saying
    // (all kept, or only the cache is not).
    QString notice(const QString &language) const;

private:
    std::vector<Unwritable> m_unwritable;
};

} // namespace ordalis
