#include "perfil_push.h"

#include "base/app_locale.h"
#include "base/app_log.h"
#include "base/console.h"
#include "platform/haptics.h"
#include "platform/page_navigator.h"
#include "web/external_links.h"
#include "web/query_flags.h"

using namespace Qt::StringLiterals;

namespace ordalis {

PerfilPush::PerfilPush(QObject *parent) : PushedPage(PageKind::PerfilPush, &perfil::mtLog, parent)
{}

QByteArray PerfilPush::firstLoadAcceptLanguage() const
{
    return AppLocale::acceptLanguage().toUtf8();
}

bool PerfilPush::decideNavigation(const QUrl &url, bool isMainFrame, bool userGesture)
{
    const QString target = addressOf(url);
    if (opensOutside(url, target)) {
        mtAbrirExterno(target, *services().urlLauncher, &perfil::mtLog);
        return false;
    }
    if (!isMainFrame)
        return true;
    if (perfil::mtNoPush(target))
        return true;
    if (target == address())
        return true;
    // No covered-page check and no business-board hand-over on this side.
    services().haptics->play(HapticKind::SelectionClick);
    // A refused push loads in place.
    return !services().navigator->pushPerfilPage(url, userGesture, {});
}

void PerfilPush::hapticMessage(const QString &message)
{
    mtHapticDesdeTipo(message, *services().haptics);
}

void PerfilPush::back()
{
    // Vibrates first, so the pop's own report finds it done.
    mtVibrar();
    emit popRequested();
}

void PerfilPush::mtVibrar()
{
    if (!started() || m_popVibrated)
        return;
    // Straight to the console: no time stamp, no log filter.
    consoleWrite(u"[MT PERFIL] VIBRACION SWIPE BACK"_s);
    m_popVibrated = true;
    services().haptics->play(HapticKind::MediumImpact);
    if (callbacks().onRecargarPadre)
        callbacks().onRecargarPadre();
}

} // namespace ordalis
