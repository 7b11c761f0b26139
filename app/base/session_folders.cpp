/*
 * Works out the home and the XDG folders from an environment handed in, and notes each value it
 * had to replace. decide() changes nothing in the process; applyToEnvironment() writes the
 * replacements back and logLine() reports them, both from the same list. current() decides once
 * and keeps the result, so its first call has to come after applyToEnvironment().
 */
#include "session_folders.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <pwd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

bool isAbsolute(const QString &path)
{
    return path.startsWith(u'/');
}

// The member pointer lets one loop in decide() fill a different field for each variable.
struct FolderVariable
{
    const char *name;
    QString SessionFolders::*folder;
    QLatin1StringView defaultUnderHome; // empty: no default
};

} // namespace

SessionFolders SessionFolders::decide(const QProcessEnvironment &environment, const QString &accountHome)
{
    SessionFolders folders;
    const QString home = environment.value(u"HOME"_s);
    if (isAbsolute(home)) {
        folders.m_home = home;
    } else {
        // The root is the last resort, so m_home is an absolute path in every case.
        const bool known = isAbsolute(accountHome);
        folders.m_home = known ? accountHome : u"/"_s;
        const QString reason = !environment.contains(u"HOME"_s) ? u"no está definida"_s
                               : home.isEmpty()                 ? u"está vacía"_s
                                                                : u"no es una ruta absoluta"_s;
        // HOME is listed even when unset or empty, unlike the folder variables below, because
        // applyToEnvironment() only sets what is listed here.
        folders.m_ignored.push_back(
            {u"HOME"_s, home,
             reason + (known ? u"; se toma la de la cuenta"_s : u" y la cuenta no tiene carpeta personal"_s),
             folders.m_home});
    }

    // A home at the root gives "/.config", not "//.config".
    const QString underHome = folders.m_home == "/"_L1 ? QString() : folders.m_home;
    static const FolderVariable variables[] = {
        {"XDG_CONFIG_HOME", &SessionFolders::m_configHome, "/.config"_L1},
        {"XDG_DATA_HOME", &SessionFolders::m_dataHome, "/.local/share"_L1},
        {"XDG_CACHE_HOME", &SessionFolders::m_cacheHome, "/.cache"_L1},
        {"XDG_RUNTIME_DIR", &SessionFolders::m_runtimeDir, {}},
    };
    for (const FolderVariable &variable : variables) {
        const QString name = QString::fromLatin1(variable.name);
        const QString value = environment.value(name);
        if (isAbsolute(value)) {
            folders.*variable.folder = value;
            continue;
        }
        // Unset or empty means the default; only a relative path is a
        // value that is not used.
        const QString fallback =
            variable.defaultUnderHome.isEmpty() ? QString() : underHome + variable.defaultUnderHome;
        // With the home /home/u, XDG_CACHE_HOME="tmp" becomes /home/u/.cache and is listed as
        // ignored. A relative XDG_RUNTIME_DIR becomes an empty string.
        folders.*variable.folder = fallback;
        if (!value.isEmpty())
            folders.m_ignored.push_back({name, value, u"no es una ruta absoluta"_s, fallback});
    }
    return folders;
}

QString SessionFolders::accountHome()
{
    // The entry lies in storage that a later getpwuid() may overwrite, so the path is turned into
    // a QString at once. An account without an entry gives null.
    const passwd *account = getpwuid(getuid());
    return account && account->pw_dir ? QFile::decodeName(account->pw_dir) : QString();
}

SessionFolders SessionFolders::decideForThisProcess()
{
    return decide(QProcessEnvironment::systemEnvironment(), accountHome());
}

void SessionFolders::applyToEnvironment() const
{
    // Accepted values are in the environment already, and unset folder variables stay unset. Only
    // XDG_RUNTIME_DIR can have an empty replacement; it is removed, not set to an empty string.
    for (const Ignored &ignored : m_ignored) {
        const QByteArray name = ignored.variable.toLatin1();
        if (ignored.replacement.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, QFile::encodeName(ignored.replacement));
    }
}

const SessionFolders &SessionFolders::current()
{
    static const SessionFolders folders = decideForThisProcess();
    return folders;
}

QString SessionFolders::ofThisApp(const QString &base)
{
    QString folder = base;
    // An empty name is skipped, so it leaves no double slash in the path.
    for (const QString &name : {QCoreApplication::organizationName(), QCoreApplication::applicationName()}) {
        if (!name.isEmpty())
            folder += u'/' + name;
    }
    return folder;
}

QString SessionFolders::logLine() const
{
    if (m_ignored.empty())
        return {};
    QStringList parts;
    for (const Ignored &ignored : m_ignored) {
        const QString named =
            ignored.value.isEmpty() ? ignored.variable : ignored.variable + u"=\""_s + ignored.value + u'"';
        const QString instead = ignored.replacement.isEmpty() ? u"no se usa"_s : u"se usa "_s + ignored.replacement;
        parts << named + u" ("_s + ignored.reason + u"): "_s + instead;
    }
    return u"CARPETAS: "_s + parts.join(u"; "_s);
}

} // namespace ordalis
