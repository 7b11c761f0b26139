/*
 * Builds the user agent string once and keeps it until the cache is reset. mtGetAppUserAgent asks
 * its source only while the cache is empty, so a source passed after the first answer is ignored.
 * The asynchronous form queues a call to the same function on the context's event loop.
 */
#include "app_user_agent.h"

#include "ordalis_build_config.h"

#include <QMetaObject>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {
std::optional<QString> &mtUserAgentCache()
{
    static std::optional<QString> cache;
    return cache;
}
} // namespace

std::optional<PackageInfo> buildPackageInfo()
{
    PackageInfo info{QString::fromUtf8(ORDALIS_VERSION), QString::fromUtf8(ORDALIS_BUILD_NUMBER)};
    if (info.version.isEmpty() || info.buildNumber.isEmpty())
        return std::nullopt;
    return info;
}

QString mtGetAppUserAgent(const PackageInfoSource &source)
{
    auto &cache = mtUserAgentCache();
    if (cache)
        return *cache;
    std::optional<PackageInfo> info;
    try {
        // An empty std::function would throw when called; it is skipped and leads to the short
        // agent.
        if (source)
            info = source();
    } catch (...) {
        // Any failure of the query gives the short agent, cached like an answer.
    }
    if (info && !info->version.isEmpty() && !info->buildNumber.isEmpty())
        cache = u"OrdalisTablero/%1 (build %2; ios)"_s.arg(info->version, info->buildNumber);
    else
        cache = QString::fromUtf16(kShortUserAgent);
    return *cache;
}

void mtGetAppUserAgentAsync(QObject *context, std::function<void(const QString &)> done)
{
    QPointer<QObject> guard(context);
    QMetaObject::invokeMethod(
        context,
        [guard, done = std::move(done)] {
            // Checked when the call runs, as context may be gone since it was queued.
            if (guard)
                done(mtGetAppUserAgent());
        },
        Qt::QueuedConnection);
}

void resetUserAgentCacheForTesting()
{
    mtUserAgentCache().reset();
}

} // namespace ordalis
