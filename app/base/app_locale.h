#pragma once

#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace ordalis {

// First of the user's preferred languages that the shell speaks (Lang); the
// first of those when none is. Entries are BCP 47 tags such as "fr-FR" or "en".
QString resolveAppLanguage(const QStringList &preferredLanguages);

// Accept-Language value for a system language code: that language with its
// region when the shell speaks it, else the fallback language's.
QString acceptLanguageFor(const QString &systemLanguageCode);

// What every other request says, as a browser would: the app's language
// first, then the others the app speaks ("es" gives
// "es-ES,es;q=0.9,en;q=0.8").
QString browsingLanguagesFor(const QString &appLanguage);

// The language settings of this run, for C++ and QML.
class AppLocale : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString languageCode READ languageCode CONSTANT)

public:
    using QObject::QObject;

    // Resolved from the system's preferred languages (QLocale::uiLanguages).
    static QString appLanguage();
    // Language code of the system locale ("es", "en", "fr", ...).
    static QString systemLanguageCode();
    static QString acceptLanguage() { return acceptLanguageFor(systemLanguageCode()); }
    static QString browsingLanguages() { return browsingLanguagesFor(appLanguage()); }
    // How numbers and sizes are written in the app's language.
    static QLocale locale();

    QString languageCode() const { return appLanguage(); }
};

} // namespace ordalis
