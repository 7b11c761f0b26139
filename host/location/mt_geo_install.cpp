#include "location/mt_geo_install.h"

#include "base/app_locale.h"
#include "base/lang.h"
#include "location/geo_log.h"
#include "location/geo_scheme_handler.h"
#include "location/mt_geo_bridge.h"
#include "location/mt_geo_page_script.h"
#include "location/qt_location_source.h"
#include "shell/js_dialogs.h"
#include "web/web_profile.h"

#include <QCoreApplication>
#include <QQuickWebEngineProfile>
#include <QWebEngineScript>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

bool mtGeoSwizzleHecho = false;

QString &nmeaFile()
{
    static QString file;
    return file;
}

// The app's own question, over the app like a script dialog.
void askForLocation(std::function<void(PermissionAnswer)> answer)
{
    const QString language = AppLocale::appLanguage();
    JsDialogRequest question{JsDialogKind::Confirm,
                             Lang::t(u"geo_prompt"_s, language),
                             {},
                             {},
                             false,
                             Lang::t(u"permission_allow"_s, language),
                             Lang::t(u"permission_deny"_s, language)};
    JsDialogs::instance().present(question, /*enterAccepts=*/true,
                                  [answer = std::move(answer)](const JsDialogAnswer &reply) {
                                      answer(reply.accepted    ? PermissionAnswer::Allowed
                                             : reply.dismissed ? PermissionAnswer::Dismissed
                                                               : PermissionAnswer::Refused);
                                  });
}

QWebEngineScript pageScript()
{
    QWebEngineScript script;
    script.setName(u"mt-geo"_s);
    script.setSourceCode(mtGeoPageScript());
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    return script;
}

} // namespace

void mtGeoUsarNmea(const QString &file)
{
    nmeaFile() = file;
}

void mtGeoInstalarSwizzle()
{
    if (mtGeoSwizzleHecho)
        return;
    mtGeoSwizzleHecho = true;
    auto *owner = QCoreApplication::instance();
    auto *source = new QtLocationSource(nmeaFile(), &askForLocation, owner);
    auto *bridge = new MtGeoBridge(*source, &QDateTime::currentDateTimeUtc, source);
    auto *handler = new GeoSchemeHandler(*bridge, bridge);
    QQuickWebEngineProfile *profile = WebProfile::shared();
    profile->installUrlSchemeHandler(GeoSchemeHandler::kScheme, handler);
    // The profile's scripts run in every view made with it, in every frame,
    // before the page's own.
    auto *scripts = profile->property("userScripts").value<QObject *>();
    if (!scripts || !QMetaObject::invokeMethod(scripts, "insert", Q_ARG(QWebEngineScript, pageScript()))) {
        mtGeoLog(u"puente no instalado: el perfil no acepta scripts"_s);
        return;
    }
    mtGeoLog(u"puente instalado en WebView"_s);
}

} // namespace ordalis
