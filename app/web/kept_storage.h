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
    // Checks the folders of this run (the settings' and the profile's),
    // makes the outcome this run's and says in the log what is not kept.
    static const KeptStorage &checkThisRun();
    // This run's outcome; everything is kept until a check has run.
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
