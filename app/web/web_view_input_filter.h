#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace ordalis {

// Watches the input that reaches a web view: the view itself and its render
// item, whichever has focus, following the render item as the engine
// replaces it. Subclasses read the events in eventFilter.
class WebViewInputFilter : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)

public:
    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);

signals:
    void viewChanged();

protected:
    explicit WebViewInputFilter(QObject *parent = nullptr);

    // The engine's item inside the view that has the page's focus and keys.
    QQuickItem *renderItem() const { return m_renderItem; }

private:
    void watchRenderItem();

    QPointer<QQuickItem> m_view;
    QPointer<QQuickItem> m_renderItem;
    QMetaObject::Connection m_childrenChanged;
};

} // namespace ordalis
