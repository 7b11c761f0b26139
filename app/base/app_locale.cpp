/*
 * Turns the system's language settings into the app's language and the Accept-Language values.
 * Lang decides which codes are spoken. The app's language comes from the user's preference list,
 * acceptLanguage from the system locale, so the two can differ.
 */
#include "app_locale.h"

#include "lang.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace ordalis {

QString resolveAppLanguage(const QStringList &preferredLanguages)
{
    for (const QString &tag : preferredLanguages) {
        // Lang matches exact lowercase codes, so both "es-MX" and "es_MX" are cut to "es" first.
        const QString code = tag.section(u'-', 0, 0).section(u'_', 0, 0).toLower();
        if (Lang::speaks(code))
            return code;
    }
    return Lang::languages().constFirst();
}

QString acceptLanguageFor(const QString &systemLanguageCode)
{
    const QString language = Lang::speaks(systemLanguageCode) ? systemLanguageCode : Lang::fallbackLanguage();
    return Lang::regionalTag(language) + u',' + language + u";q=0.9"_s;
}

QString browsingLanguagesFor(const QString &appLanguage)
{
    const QString first = Lang::speaks(appLanguage) ? appLanguage : Lang::languages().constFirst();
    QString value = Lang::regionalTag(first) + u',' + first + u";q=0.9"_s;
    int weight = 8; // tenths, falling by one for each further language
    for (const QString &other : Lang::languages()) {
        if (other == first)
            continue;
        value += u',' + other + u";q=0."_s + QString::number(weight);
        // The floor of 1 keeps a long list from reaching q=0, which would mean not acceptable.
        weight = qMax(1, weight - 1);
    }
    return value;
}

QString AppLocale::appLanguage()
{
    // Resolved once, so a later change of system settings leaves this run's language alone.
    static const QString language = resolveAppLanguage(QLocale::system().uiLanguages());
    return language;
}

QString AppLocale::systemLanguageCode()
{
    return QLocale::languageToCode(QLocale::system().language());
}

QLocale AppLocale::locale()
{
    return QLocale(Lang::regionalTag(appLanguage()));
}

} // namespace ordalis
