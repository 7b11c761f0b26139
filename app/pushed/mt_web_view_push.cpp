#include "mt_web_view_push.h"

#include "base/app_log.h"
#include "base/service_config.h"
#include "base/shared_signals.h"
#include "platform/haptics.h"
#include "platform/page_navigator.h"
#include "web/external_links.h"
#include "web/query_flags.h"

#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

QString lifecycleName(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive:
        return u"resumed"_s;
    case Qt::ApplicationInactive:
        return u"inactive"_s;
    case Qt::ApplicationHidden:
        return u"hidden"_s;
    case Qt::ApplicationSuspended:
        return u"paused"_s;
    }
    return u"detached"_s;
}

} // namespace

MtWebViewPush::MtWebViewPush(QObject *parent) : PushedPage(PageKind::Push, &mtLog, parent)
{}

MtWebViewPush::~MtWebViewPush()
{
    if (!started())
        return;
    // The pages share one profile: what this page cached goes with it.
    if (webView())
        webView()->clearCaches();
    QObject::disconnect(m_lifecycle);
    routeObserver().unsubscribe(this);
    mtLog(u"Push dispose: "_s + address());
}

void MtWebViewPush::created()
{
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        m_lifecycle =
            connect(app, &QGuiApplication::applicationStateChanged, this, &MtWebViewPush::onApplicationStateChanged);
    mtLog(u"Push init: "_s + address());
}

void MtWebViewPush::pageLogMessage(const QString &message)
{
    if (message == "session_refresh"_L1)
        mtSessionRefreshSignal().bump();
}

void MtWebViewPush::back()
{
    // The popped notification adds its own haptic: a tap gives two.
    services().haptics->play(HapticKind::MediumImpact);
    emit popRequested();
}

void MtWebViewPush::didPush()
{
    mtLog(u"Push didPush"_s);
}

void MtWebViewPush::didPushNext()
{
    mtLog(u"Push didPushNext"_s);
}

void MtWebViewPush::didPopNext()
{
    mtLog(u"Push didPopNext"_s);
    // The page above may have changed what this page's title should be.
    mtUpdateTitle();
}

void MtWebViewPush::didPop()
{
    mtLog(u"Push didPop"_s);
    // A page that was a download never showed: the page below stays as it was.
    if (leftForDownload())
        return;
    services().haptics->play(HapticKind::MediumImpact);
    if (webView())
        webView()->runScript(scripts::pageStop());
    if (callbacks().onRecargarPadre)
        callbacks().onRecargarPadre();
}

void MtWebViewPush::onApplicationStateChanged(Qt::ApplicationState state)
{
    mtLog(u"Push lifecycle: "_s + lifecycleName(state));
}

} // namespace ordalis
