#pragma once

#include "path_paint.h"

#include <QSGRenderNode>

class QQuickWindow;

namespace ordalis {

// A VectorPath on the raster scene graph: drawn with the window's own
// painter, straight onto the window like the other items there, at any
// position, scale and turn. It keeps a whole copy of what it draws, given at
// each sync, so a node made afresh (its item back in a window) has all it
// needs from the first frame.
class VectorPathNode : public QSGRenderNode
{
public:
    void setPaint(QQuickWindow *window, PathPaint paint);

    void render(const RenderState *state) override;
    StateFlags changedStates() const override { return {}; }
    RenderingFlags flags() const override { return BoundedRectRendering; }
    QRectF rect() const override { return m_bounds; }

private:
    // The item's window, whose painter draws; set with each sync.
    QQuickWindow *m_window = nullptr;
    PathPaint m_paint;
    QRectF m_bounds;
};

} // namespace ordalis
