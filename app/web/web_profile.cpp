#include "web_profile.h"

#include "accept_language_interceptor.h"
#include "base/app_locale.h"
#include "base/app_user_agent.h"
#include "base/session_folders.h"
#include "frame_reports.h"
#include "kept_storage.h"
#include "spell_check.h"

#include <QCoreApplication>
#include <QQuickWebEngineProfile>

using namespace Qt::StringLiterals;

namespace ordalis {

QQuickWebEngineProfile *WebProfile::shared()
{
    static QQuickWebEngineProfile *profile = [] {
        auto *p = new QQuickWebEngineProfile(QCoreApplication::instance());
        p->setStorageName(QString::fromUtf16(kStorageName));
        // From the folders the app decided, not from what Qt makes of the
        // environment.
        p->setPersistentStoragePath(storageFolder());
        p->setCachePath(cacheFolder());
        // A storage that cannot be written keeps the sign-in in memory for
        // the session rather than failing to write it (KeptStorage).
        const KeptStorage &kept = KeptStorage::current();
        p->setOffTheRecord(!kept.keeps(KeptStorage::Store::SignIn));
        if (!kept.keeps(KeptStorage::Store::Cache))
            p->setHttpCacheType(QQuickWebEngineProfile::MemoryHttpCache);
        p->setHttpUserAgent(QString::fromUtf16(kShortUserAgent));
        // Without it the engine sends no Accept-Language at all; the loads
        // that carry their own header keep it (the interceptor sets it).
        p->setHttpAcceptLanguage(AppLocale::browsingLanguages());
        p->setUrlRequestInterceptor(interceptor());
        SpellCheck::instance().apply(p);
        // What each document says of the user's activation in it.
        p->installUrlSchemeHandler(FrameReports::kScheme, &FrameReports::instance());
        // Every view starts with the short agent; the full one replaces it
        // as soon as the package information has answered. The agent is a
        // profile setting here, so all views switch together.
        mtGetAppUserAgentAsync(p, [p](const QString &agent) { p->setHttpUserAgent(agent); });
        return p;
    }();
    return profile;
}

QString WebProfile::storageFolder()
{
    return SessionFolders::ofThisApp(SessionFolders::current().dataHome()) + u"/QtWebEngine/"_s
           + QString::fromUtf16(kStorageName);
}

QString WebProfile::cacheFolder()
{
    return SessionFolders::ofThisApp(SessionFolders::current().cacheHome()) + u"/QtWebEngine/"_s
           + QString::fromUtf16(kStorageName);
}

AcceptLanguageInterceptor *WebProfile::interceptor()
{
    static auto *instance = new AcceptLanguageInterceptor(QCoreApplication::instance());
    return instance;
}

WebProfile *WebProfile::create(QQmlEngine *, QJSEngine *)
{
    return new WebProfile;
}

} // namespace ordalis
