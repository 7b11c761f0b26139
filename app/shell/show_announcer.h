#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace ordalis {

// Tells assistive technology that an item came on show, so a screen reader
// reads an alert as it appears. An item kept out of the accessibility tree
// while hidden (Accessible.ignored) is not in it yet when it turns visible,
// and Qt sends its own show event only for items in the tree; this one
// follows a turn later, once the item is back in it.
class ShowAnnouncer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *target READ target WRITE setTarget NOTIFY targetChanged)

public:
    explicit ShowAnnouncer(QObject *parent = nullptr);

    QQuickItem *target() const { return m_target; }
    void setTarget(QQuickItem *target);

    // Announces the target again, a turn later (its new name in the tree
    // first), if it is on show.
    Q_INVOKABLE void announce();

signals:
    void targetChanged();

private:
    void announceIfShown();

    QPointer<QQuickItem> m_target;
    QMetaObject::Connection m_watch;
};

} // namespace ordalis
