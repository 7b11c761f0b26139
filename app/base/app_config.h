#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace ordalis {

// The built-in settings, for QML.
class AppConfig : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString serviceOrigin READ serviceOrigin CONSTANT)

public:
    using QObject::QObject;
    QString serviceOrigin() const;
};

} // namespace ordalis
