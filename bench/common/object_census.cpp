/*
 * Walks the object trees under the given roots, reduces each object's class name to its base name
 * and counts those that belong to the code base. Ownership is decided by name alone: the namespace
 * prefix, or a component name taken from a qmldir text.
 */
#include "object_census.h"

#include <QObject>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace ordalis::bench {

ObjectCensus::ObjectCensus(QString namespacePrefix, QSet<QString> qmlTypes)
    : m_prefix(std::move(namespacePrefix)), m_qmlTypes(std::move(qmlTypes))
{}

QSet<QString> ObjectCensus::qmlTypesFromQmldir(const QString &qmldirText)
{
    QSet<QString> types;
    // "singleton Theme 1.0 Theme.qml" yields "Theme"; lines without a version or a .qml file, such
    // as "module" lines, do not match.
    static const QRegularExpression entry(uR"(^\s*(?:singleton\s+)?([A-Z]\w*)\s+\d+(?:\.\d+)?\s+\S+\.qml\s*$)"_s);
    const QStringList lines = qmldirText.split(u'\n');
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = entry.match(line);
        if (match.hasMatch())
            types.insert(match.captured(1));
    }
    return types;
}

QString ObjectCensus::baseClassName(const QString &className)
{
    // A component declared inline on top of another gets one suffix per level.
    static const QRegularExpression suffix(uR"((?:_QML(?:TYPE)?_\d+)+$)"_s);
    // Strips all trailing suffixes at once: "Card_QMLTYPE_3_QML_7" becomes "Card".
    QString name = className;
    name.remove(suffix);
    return name;
}

bool ObjectCensus::isOurs(const QString &baseName) const
{
    if (!m_prefix.isEmpty() && baseName.startsWith(m_prefix))
        return true;
    if (m_qmlTypes.contains(baseName))
        return true;
    // Inline components are named after the file that declares them.
    const qsizetype underscore = baseName.indexOf(u'_');
    // With "Panel" known, "Panel_Row" is ours. Requiring more than 0 rules out both a missing
    // underscore (-1) and a leading one.
    return underscore > 0 && m_qmlTypes.contains(baseName.left(underscore));
}

QMap<QString, int> ObjectCensus::count(const QList<QObject *> &roots) const
{
    // Roots may overlap, one being a descendant of another; this set keeps shared objects from
    // counting twice.
    QSet<const QObject *> seen;
    QMap<QString, int> counts;
    const auto visit = [&](const QObject *object) {
        if (!object || seen.contains(object))
            return;
        seen.insert(object);
        const QString name = baseClassName(QString::fromLatin1(object->metaObject()->className()));
        if (isOurs(name))
            ++counts[name];
    };
    for (QObject *root : roots) {
        if (!root)
            continue;
        visit(root);
        // Follows QObject parents at any depth, so an object with no parent link to a root is not
        // reached.
        const QList<QObject *> descendants = root->findChildren<QObject *>();
        for (const QObject *object : descendants)
            visit(object);
    }
    return counts;
}

} // namespace ordalis::bench
