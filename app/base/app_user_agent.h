#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace ordalis {

inline constexpr char16_t kShortUserAgent[] = u"OrdalisTablero/1.0";

struct PackageInfo
{
    QString version;
    QString buildNumber;
};

// Where version and build number come from; std::nullopt when unavailable.
using PackageInfoSource = std::function<std::optional<PackageInfo>()>;

// The build's own version and build number.
std::optional<PackageInfo> buildPackageInfo();

// "OrdalisTablero/<version> (build <n>; ios)", or the short agent when the
// package information is unavailable. The first answer is cached for the
// rest of the process, the fallback included.
QString mtGetAppUserAgent(const PackageInfoSource &source = buildPackageInfo);

// Completes on a later turn of the event loop, as an asynchronous query would,
// unless context is gone by then.
void mtGetAppUserAgentAsync(QObject *context, std::function<void(const QString &)> done);

// Tests only: forget the cached value.
void resetUserAgentCacheForTesting();

} // namespace ordalis
