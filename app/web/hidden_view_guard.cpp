#include "hidden_view_guard.h"

#include "engine_version.h"
#include "render_item.h"

namespace ordalis {

HiddenViewGuard::HiddenViewGuard(QObject *parent) : QObject(parent)
{}

bool HiddenViewGuard::engineNeedsGuard()
{
    // Found in 6.4; later versions are left alone until shown to need it.
    return webEngineAtMost(6, 4);
}

void HiddenViewGuard::setView(QQuickItem *view)
{
    if (view == m_view)
        return;
    disconnect(m_visibleChanged);
    disconnect(m_childrenChanged);
    m_view = view;
    if (view && engineNeedsGuard()) {
        // visibleChanged follows the view's effective visibility, so a tab
        // hidden by its container counts as hidden too.
        m_visibleChanged = connect(view, &QQuickItem::visibleChanged, this, &HiddenViewGuard::apply);
        // Each new render process brings a new render item.
        m_childrenChanged = connect(view, &QQuickItem::childrenChanged, this, &HiddenViewGuard::apply);
        apply();
    }
    emit viewChanged();
}

void HiddenViewGuard::apply()
{
    // The item's own flag, not its effective visibility, is what matters
    // once it is taken out of the view; setting it again is a no-op.
    if (QQuickItem *item = renderItemOf(m_view))
        item->setVisible(m_view->isVisible());
}

} // namespace ordalis
