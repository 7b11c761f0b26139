#pragma once

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

class QObject;

namespace ordalis::bench {

// Counts the live objects of one code base by class: C++ classes in its
// namespace, and instances of its QML components (named in its modules'
// qmldir files). Used to see what a soak leaves behind.
class ObjectCensus
{
public:
    ObjectCensus(QString namespacePrefix, QSet<QString> qmlTypes);

    // The component names declared in a qmldir text ("Name 1.0 File.qml").
    static QSet<QString> qmlTypesFromQmldir(const QString &qmldirText);
    // A QML component's class name without the engine's suffix
    // ("TabsView_QMLTYPE_12" -> "TabsView"); other names unchanged.
    static QString baseClassName(const QString &className);

    // Our objects under roots and their descendants, each counted once,
    // by class name.
    QMap<QString, int> count(const QList<QObject *> &roots) const;

    bool isOurs(const QString &baseName) const;

private:
    QString m_prefix;
    QSet<QString> m_qmlTypes;
};

} // namespace ordalis::bench
