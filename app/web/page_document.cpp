/*
 * Finds a web view's document in Qt's accessibility tree and reads from its state whether it holds
 * the focus.
 */
#include "page_document.h"

#include <QAccessible>
#include <QQuickItem>

namespace ordalis {

QAccessibleInterface *pageDocument(QQuickItem *view)
{
    if (!view || !QAccessible::isActive())
        return nullptr;
    QAccessibleInterface *viewInterface = QAccessible::queryAccessibleInterface(view);
    if (!viewInterface || viewInterface->childCount() == 0)
        return nullptr;
    return viewInterface->child(0);
}

bool documentHoldsFocus(QQuickItem *view)
{
    // No view, accessibility off and no tree yet all come back null, and count as not focused.
    const QAccessibleInterface *document = pageDocument(view);
    return document && document->isValid() && document->state().focused;
}

} // namespace ordalis
