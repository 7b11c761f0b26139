#include "app_locale.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace ordalis {

QString resolveAppLanguage(const QStringList &preferredLanguages)
{
    for (const QString &tag : preferredLanguages) {
        const QString code = tag.section(u'-', 0, 0).section(u'_', 0, 0).toLower();
        if (code == "es"_L1 || code == "en"_L1)
            return code;
    }
    return u"es"_s;
}

QString acceptLanguageFor(const QString &systemLanguageCode)
{
    return systemLanguageCode == "es"_L1 ? u"es-ES,es;q=0.9"_s : u"en-US,en;q=0.9"_s;
}

QString browsingLanguagesFor(const QString &appLanguage)
{
    return appLanguage == "en"_L1 ? u"en-US,en;q=0.9,es;q=0.8"_s : u"es-ES,es;q=0.9,en;q=0.8"_s;
}

QString AppLocale::appLanguage()
{
    static const QString language = resolveAppLanguage(QLocale::system().uiLanguages());
    return language;
}

QString AppLocale::systemLanguageCode()
{
    return QLocale::languageToCode(QLocale::system().language());
}

} // namespace ordalis
