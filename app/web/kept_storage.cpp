#include "kept_storage.h"

#include "web_profile.h"

#include "base/app_log.h"
#include "base/folder_write_check.h"
#include "base/lang.h"

#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <future>
#include <mutex>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

struct Run
{
    std::shared_future<KeptStorage> checking;
    std::once_flag collected;
    KeptStorage outcome;
};

Run &thisRun()
{
    static Run run;
    return run;
}

struct Reason
{
    QString logText;
    QString langKey;
};

Reason reasonFor(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return {u"disco lleno"_s, u"storage_reason_full"_s};
    case EROFS:
        return {u"solo lectura"_s, u"storage_reason_read_only"_s};
    case EACCES:
    case EPERM:
        return {u"sin permiso"_s, u"storage_reason_denied"_s};
    default:
        return {qt_error_string(error), u"storage_reason_other"_s};
    }
}

QString keptInMemory(KeptStorage::Store store)
{
    switch (store) {
    case KeptStorage::Store::Settings:
        return u"los ajustes y las respuestas a los permisos"_s;
    case KeptStorage::Store::SignIn:
        return u"el inicio de sesión"_s;
    case KeptStorage::Store::Cache:
        break;
    }
    return u"la caché"_s;
}

} // namespace

KeptStorage KeptStorage::check(const QString &settingsFolder, const QString &engineStorage, const QString &engineCache)
{
    KeptStorage kept;
    const std::pair<Store, QString> folders[] = {
        {Store::Settings, settingsFolder}, {Store::SignIn, engineStorage}, {Store::Cache, engineCache}};
    for (const auto &[store, folder] : folders) {
        if (const int error = folderWriteError(folder))
            kept.m_unwritable.push_back({store, folder, error});
    }
    return kept;
}

void KeptStorage::startCheckingThisRun()
{
    // The folders are named here, on the caller's thread.
    thisRun().checking =
        std::async(std::launch::async, &KeptStorage::check, QFileInfo(QSettings().fileName()).absolutePath(),
                   WebProfile::storageFolder(), WebProfile::cacheFolder())
            .share();
}

const KeptStorage &KeptStorage::current()
{
    Run &run = thisRun();
    std::call_once(run.collected, [&run] {
        if (!run.checking.valid())
            return;
        run.outcome = run.checking.get();
        if (const QString line = run.outcome.logLine(); !line.isEmpty())
            mtLog(line);
    });
    return run.outcome;
}

bool KeptStorage::keeps(Store store) const
{
    return std::none_of(m_unwritable.cbegin(), m_unwritable.cend(),
                        [store](const Unwritable &unwritable) { return unwritable.store == store; });
}

QString KeptStorage::logLine() const
{
    if (m_unwritable.empty())
        return {};
    QStringList folders;
    QStringList inMemory;
    for (const Unwritable &unwritable : m_unwritable) {
        folders << unwritable.folder + u" ("_s + reasonFor(unwritable.error).logText + u')';
        inMemory << keptInMemory(unwritable.store);
    }
    return u"ALMACENAMIENTO: no se puede escribir en "_s + folders.join(u", "_s)
           + u"; solo en memoria hasta cerrar la app: "_s + inMemory.join(u", "_s);
}

QString KeptStorage::notice(const QString &language) const
{
    const bool settings = !keeps(Store::Settings);
    const bool signIn = !keeps(Store::SignIn);
    if (!settings && !signIn)
        return {};
    // The first of them says why: usually both share the home's disk.
    const auto first = std::find_if(m_unwritable.cbegin(), m_unwritable.cend(),
                                    [](const Unwritable &unwritable) { return unwritable.store != Store::Cache; });
    const QString why = Lang::t(reasonFor(first->error).langKey, language);
    const QString key = settings && signIn ? u"storage_notice_all"_s
                        : signIn           ? u"storage_notice_sign_in"_s
                                           : u"storage_notice_settings"_s;
    return Lang::t(key, language).arg(why);
}

} // namespace ordalis
