#include "external_links.h"

#include "query_flags.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

constexpr std::chrono::milliseconds kVibrationStep{177};
constexpr std::chrono::milliseconds kVibrationLimit{1000};

void vibrationStep(Haptics &haptics, QPointer<QObject> context, std::chrono::milliseconds elapsed,
                   std::function<void()> done)
{
    if (!context)
        return;
    if (elapsed >= kVibrationLimit) {
        if (done)
            done();
        return;
    }
    haptics.play(HapticKind::LightImpact);
    // Chained rather than scheduled up front: a late timer must not squeeze
    // the gap before the next impact.
    QTimer::singleShot(kVibrationStep, Qt::PreciseTimer, context.data(),
                       [&haptics, context, elapsed, done = std::move(done)]() mutable {
                           vibrationStep(haptics, context, elapsed + kVibrationStep, std::move(done));
                       });
}

} // namespace

bool isExternallyLaunchable(const QUrl &url)
{
    // Links reach here from any frame, third-party ones included: only hand
    // over schemes whose handlers cannot open local files or run code.
    static const QStringList schemes = {u"http"_s, u"https"_s, u"tel"_s, u"mailto"_s, u"sms"_s};
    return url.isValid() && !url.isRelative() && schemes.contains(url.scheme().toLower());
}

bool isWebEngineScheme(const QUrl &url)
{
    static const QStringList schemes = {u"http"_s, u"https"_s, u"about"_s,  u"data"_s,       u"blob"_s,
                                        u"file"_s, u"qrc"_s,   u"chrome"_s, u"view-source"_s};
    return schemes.contains(url.scheme().toLower());
}

bool opensOutside(const QUrl &url, const QString &address)
{
    return mtEsLinkExterno(address) || !isWebEngineScheme(url);
}

void mtAbrirExterno(const QString &address, UrlLauncher &launcher, void (*log)(const QString &))
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return;
    if (!isExternallyLaunchable(url)) {
        if (log)
            log(u"LINK EXTERNO NO ABIERTO (esquema no permitido): "_s + address);
        return;
    }
    try {
        launcher.openExternal(url);
    } catch (...) {
        // The navigation is already refused; a failed launch leaves the page as it is.
    }
}

void openRedirectOutside(const QUrl &url, UrlLauncher &launcher, void (*log)(const QString &))
{
    const QString address = addressOf(url);
    log(u"REDIRECT EXTERNO: "_s + address);
    mtAbrirExterno(address, launcher, log);
}

void openWebPageInBrowser(const QUrl &url, UrlLauncher &launcher, void (*log)(const QString &))
{
    mtAbrirExterno(addressOf(url), launcher, log);
}

void openChosenLinkInBrowser(const QUrl &url, UrlLauncher &launcher, void (*log)(const QString &))
{
    const QString address = addressOf(url);
    log(u"MENU CONTEXTUAL -> navegador: "_s + address);
    mtAbrirExterno(address, launcher, log);
}

HapticKind hapticKindFromType(const QString &type)
{
    const QString word = type.trimmed().toLower();
    if (word == "medium"_L1)
        return HapticKind::MediumImpact;
    if (word == "heavy"_L1)
        return HapticKind::HeavyImpact;
    if (word == "selection"_L1)
        return HapticKind::SelectionClick;
    return HapticKind::LightImpact;
}

void mtHapticDesdeTipo(const QString &type, Haptics &haptics)
{
    haptics.play(hapticKindFromType(type));
}

void mtVibrarLargo(Haptics &haptics, QObject *context, std::function<void()> done)
{
    Q_ASSERT(context);
    vibrationStep(haptics, QPointer<QObject>(context), std::chrono::milliseconds{0}, std::move(done));
}

} // namespace ordalis
