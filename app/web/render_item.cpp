#include "render_item.h"

#include <QQuickItem>

namespace ordalis {

QQuickItem *renderItemOf(const QQuickItem *view)
{
    if (!view)
        return nullptr;
    const QList<QQuickItem *> children = view->childItems();
    for (QQuickItem *child : children) {
        if (child->inherits("QtWebEngineCore::RenderWidgetHostViewQtDelegateItem"))
            return child;
    }
    return nullptr;
}

} // namespace ordalis
