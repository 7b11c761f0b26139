#pragma once

#include "path_drawing.h"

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
    void setDrawing(QQuickWindow *window, PathDrawing drawing);

    void render(const RenderState *state) override;
    StateFlags changedStates() const override { return {}; }
    RenderingFlags flags() const override { return BoundedRectRendering; }
    QRectF rect() const override { return m_drawing.bounds; }

private:
    // The item's window, whose painter draws; set with each sync.
    QQuickWindow *m_window = nullptr;
    PathDrawing m_drawing;
};

} // namespace ordalis
