#pragma once

#include "escape_route.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace ordalis {

// Input on a web view that the app's keys would otherwise take from the
// page: Escape in one of its fields reaches the page (EscapeRoute) instead
// of the window's back key, and Ctrl+wheel zooms (zoomWheel) instead of
// scrolling.
class PageKeyFilter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)

public:
    explicit PageKeyFilter(QObject *parent = nullptr);

    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);

    // Whether the page's focus is in a field that takes text: the engine
    // asks the input method for its keys then.
    bool inEditableField() const;

signals:
    void viewChanged();
    // Ctrl+wheel over the page, in the wheel's eighths of a degree.
    void zoomWheel(int angleDelta);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchRenderItem();

    QPointer<QQuickItem> m_view;
    QPointer<QQuickItem> m_renderItem;
    QMetaObject::Connection m_childrenChanged;
    EscapeRoute m_escape;
};

} // namespace ordalis
