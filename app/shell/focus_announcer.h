#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace ordalis {

// Tells assistive technology that an item has the keyboard where Qt Quick
// does not: a popup's own item sends no focus event as it takes the
// keyboard, so a screen reader heard nothing as the context menu opened.
class FocusAnnouncer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *target READ target WRITE setTarget NOTIFY targetChanged)

public:
    explicit FocusAnnouncer(QObject *parent = nullptr) : QObject(parent) {}

    QQuickItem *target() const { return m_target; }
    void setTarget(QQuickItem *target);

    // Announces the target if it has the keyboard.
    Q_INVOKABLE void announce();

signals:
    void targetChanged();

private:
    QPointer<QQuickItem> m_target;
};

} // namespace ordalis
