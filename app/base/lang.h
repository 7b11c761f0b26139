#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace ordalis {

// The shell's own texts in Spanish and English.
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

    Q_INVOKABLE QString text(const QString &key, const QString &language) const { return t(key, language); }
};

} // namespace ordalis
