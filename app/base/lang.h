#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace ordalis {

// The shell's own texts: one table with a column per language the shell
// speaks. Everything that depends on which languages those are asks here.
class Lang : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The text for key in language; English when that language has none;
    // the key itself when the key is unknown.
    static QString t(const QString &key, const QString &language);

    // The codes of the languages the table has ("es", "en"), in the order a
    // user's preferences are matched; the first is the default.
    static QStringList languages();
    // The language whose texts stand in for a language the table lacks.
    static QString fallbackLanguage();
    // Exact match: "es" yes, "ES" or "es-ES" no.
    static bool speaks(const QString &language);
    // The language with its region ("es" gives "es-ES"), as pages are told
    // it and as numbers are written; empty for a language not spoken.
    static QString regionalTag(const QString &language);

    Q_INVOKABLE QString text(const QString &key, const QString &language) const { return t(key, language); }
};

} // namespace ordalis
