#pragma once

#include "platform/web_view_commands.h"

#include <QObject>
#include <QPointer>

namespace ordalis {

// A page controller's reference to its web view. The view and its controller
// are siblings in the QML tree and can die in either order: when the view is
// a QObject, the handle turns empty once it is destroyed.
class ViewHandle
{
public:
    ViewHandle() = default;
    explicit ViewHandle(WebViewCommands *view)
        : m_view(view), m_object(dynamic_cast<QObject *>(view)), m_tracked(!m_object.isNull())
    {}

    WebViewCommands *get() const { return m_tracked && m_object.isNull() ? nullptr : m_view; }
    WebViewCommands *operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    WebViewCommands *m_view = nullptr;
    QPointer<QObject> m_object;
    bool m_tracked = false;
};

} // namespace ordalis
