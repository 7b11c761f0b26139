#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace ordalis {

// Reports the user's own input on a web view (a button pressed, a touch, a
// key): the gesture that pages need for what only a user may start. Events
// that pages synthesise stay inside the engine and never pass here.
class UserInputWatch : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)

public:
    explicit UserInputWatch(QObject *parent = nullptr);

    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);

signals:
    void viewChanged();
    void input();
    // A button press or a touch at a point of the view (its own coordinates).
    void pressed(QPointF position);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchRenderItem();

    QPointer<QQuickItem> m_view;
    QPointer<QQuickItem> m_renderItem;
    QMetaObject::Connection m_childrenChanged;
};

} // namespace ordalis
