/*
 * Stores the window and the drawing given at each sync, then paints that copy with the window's
 * own painter whenever the scene graph renders the node.
 */
#include "vector_path_node.h"

#include <QPainter>
#include <QQuickWindow>
#include <QRegion>
#include <QSGRendererInterface>

#include <utility>

namespace ordalis {

void VectorPathNode::setDrawing(QQuickWindow *window, PathDrawing drawing)
{
    m_window = window;
    m_drawing = std::move(drawing);
    markDirty(DirtyMaterial);
}

void VectorPathNode::render(const RenderState *state)
{
    if (!m_window)
        return;
    QSGRendererInterface *renderer = m_window->rendererInterface();
    auto *painter =
        renderer ? static_cast<QPainter *>(renderer->getResource(m_window, QSGRendererInterface::PainterResource))
                 : nullptr;
    if (!painter)
        return;
    // The clip first: it is in the window's coordinates.
    const QRegion *clip = state->clipRegion();
    if (clip && !clip->isEmpty())
        painter->setClipRegion(*clip, Qt::ReplaceClip);
    // Both calls replace what the painter held; inheritedOpacity already combines the opacity of
    // the item's ancestors.
    painter->setTransform(matrix()->toTransform());
    painter->setOpacity(inheritedOpacity());
    m_drawing.paint(*painter);
}

} // namespace ordalis
