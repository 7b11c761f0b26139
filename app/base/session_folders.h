#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <vector>

namespace ordalis {

// Where this run keeps its files, decided before Qt or the web engine read
// the environment, by the XDG Base Directory rules: a folder variable counts
// only when it holds an absolute path (a relative one is ignored: the
// default under the home, or no runtime folder at all); the home is HOME
// when it is absolute, else the account's home in the password database.
// Qt takes a relative value as it stands: the engine's profile then lands
// in the working folder and its main thread never rests.
class SessionFolders
{
public:
    // A value of the environment that is not used: why, and what is used
    // instead (empty: nothing).
    struct Ignored
    {
        QString variable;
        QString value;
        QString reason;
        QString replacement;
    };

    // accountHome is the password database's home of the account that runs
    // the process; empty when the account has none.
    static SessionFolders decide(const QProcessEnvironment &environment, const QString &accountHome);
    static SessionFolders decideForThisProcess();
    static QString accountHome();

    // Puts the decided values into the process's environment, so that Qt,
    // the engine and the programs they start read the same folders. Runs
    // before anything else reads them.
    void applyToEnvironment() const;

    // This run's folders, read from the environment once applyToEnvironment
    // has put them there.
    static const SessionFolders &current();

    const QString &home() const { return m_home; }
    const QString &configHome() const { return m_configHome; }
    const QString &dataHome() const { return m_dataHome; }
    const QString &cacheHome() const { return m_cacheHome; }
    // Empty when the session names no usable runtime folder.
    const QString &runtimeDir() const { return m_runtimeDir; }
    const std::vector<Ignored> &ignored() const { return m_ignored; }

    // The application's own folder in base ("<base>/Ordalis/ordalis"), as
    // Qt's writable locations name it.
    static QString ofThisApp(const QString &base);

    // One log line naming every value ignored and why; empty when none was.
    QString logLine() const;

private:
    QString m_home;
    QString m_configHome;
    QString m_dataHome;
    QString m_cacheHome;
    QString m_runtimeDir;
    std::vector<Ignored> m_ignored;
};

} // namespace ordalis
