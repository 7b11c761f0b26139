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
