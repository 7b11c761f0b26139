#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace ordalis {

// Keeps a hidden web view alive when its render process dies.
//
// The engine that ships with Qt 6.4 deletes the view's render item when the
// renderer dies; taking it out of a hidden view makes it visible for a
// moment, the engine tells the half-torn-down view that it was shown, and
// the process crashes. Keeping the render item's own visibility equal to the
// view's means it is already hidden when it is taken out. Needed only by the
// engine versions that crash; elsewhere this does nothing.
class HiddenViewGuard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)

public:
    explicit HiddenViewGuard(QObject *parent = nullptr);

    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);

    // Whether the running engine has the fault.
    static bool engineNeedsGuard();

signals:
    void viewChanged();

private:
    void apply();

    QPointer<QQuickItem> m_view;
    QMetaObject::Connection m_visibleChanged;
    QMetaObject::Connection m_childrenChanged;
};

} // namespace ordalis
