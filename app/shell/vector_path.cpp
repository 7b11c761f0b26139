/*
 * Turns SVG path data and a style into a drawing and gives it to the scene graph. A setter, or a
 * resize when there is a grid, marks the drawing stale and asks for a polish; updatePolish makes
 * it again and calls update, after which updatePaintNode hands it to a node. On the software
 * renderer that node paints it directly; elsewhere it becomes a texture. The picture has its own
 * stale flag, since a new pixel density needs new pixels but not a new drawing.
 */
#include "vector_path.h"

#include "base/app_log.h"
#include "vector_path_node.h"

#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRendererInterface>

#include <cmath>

using namespace Qt::StringLiterals;

namespace ordalis {

VectorPath::VectorPath(QQuickItem *parent) : QQuickItem(parent)
{
    // Without this flag the scene graph never calls updatePaintNode for the item.
    setFlag(ItemHasContents);
}

void VectorPath::setPath(const QString &path)
{
    if (path == m_path)
        return;
    m_path = path;
    // Set for new data alone, so a resize or a colour change draws the same path again without
    // logging its problems again.
    m_pathUnchecked = true;
    redraw();
    emit pathChanged();
}

void VectorPath::setPathSize(const QSizeF &size)
{
    if (size == m_pathSize)
        return;
    m_pathSize = size;
    redraw();
    emit pathChanged();
}

template <typename T>
void VectorPath::restyle(T &style, const T &value)
{
    if (style == value)
        return;
    style = value;
    redraw();
    emit styleChanged();
}

void VectorPath::setStrokeColor(const QColor &color)
{
    restyle(m_strokeColor, color);
}

void VectorPath::setStrokeWidth(qreal width)
{
    restyle(m_strokeWidth, width);
}

void VectorPath::setFillColor(const QColor &color)
{
    restyle(m_fillColor, color);
}

void VectorPath::setFillRule(Qt::FillRule rule)
{
    restyle(m_fillRule, rule);
}

void VectorPath::setCapStyle(Qt::PenCapStyle style)
{
    restyle(m_capStyle, style);
}

void VectorPath::setJoinStyle(Qt::PenJoinStyle style)
{
    restyle(m_joinStyle, style);
}

void VectorPath::redraw()
{
    // Polish runs once before the next frame, so several setters in a row cost one draw.
    m_drawingStale = true;
    polish();
}

void VectorPath::updatePolish()
{
    if (!m_drawingStale)
        return;
    draw();
    m_drawingStale = false;
    m_pictureStale = true;
    update();
}

void VectorPath::draw()
{
    const bool stroked = m_strokeColor.alpha() > 0 && m_strokeWidth > 0;
    if (m_path.isEmpty() || (!stroked && m_fillColor.alpha() == 0)) {
        m_drawing = PathDrawing();
        return;
    }
    // Without a grid the data is in the item's own points.
    const QSizeF grid = m_pathSize.isEmpty() ? QSizeF(1, 1) : m_pathSize;
    const QRectF target = m_pathSize.isEmpty() ? QRectF(0, 0, 1, 1) : boundingRect();
    // The document's stroke is on the grid: its width in the grid's units.
    const qreal scale = std::sqrt(target.width() / grid.width() * (target.height() / grid.height()));
    // A 24 by 24 grid in a 48 by 48 item gives sqrt(2 * 2) = 2, so a stroke of 2 points is passed
    // on as 1 grid unit. An item without width or height gives 0, and the negated test also
    // catches NaN; neither can be divided by below.
    if (!(scale > 0)) {
        m_drawing = PathDrawing();
        return;
    }
    const PathStyle style{
        .data = m_path,
        .grid = grid,
        .strokeColor = stroked ? m_strokeColor : QColor(),
        .strokeWidth = stroked ? m_strokeWidth / scale : 0,
        .fillColor = m_fillColor,
        .fillRule = m_fillRule,
        .capStyle = m_capStyle,
        .joinStyle = m_joinStyle,
    };
    m_drawing = PathDrawing::draw(style, target);
    if (m_pathUnchecked && !m_drawing.problems.isEmpty())
        mtLog(u"ICONO: trazado no valido, no se dibuja (%1): %2"_s.arg(m_drawing.problems.join(u"; "_s),
                                                                       m_path.left(80)));
    m_pathUnchecked = false;
}

void VectorPath::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Without a grid the target is a fixed unit square, so the item's size has no effect on the
    // drawing.
    if (!m_pathSize.isEmpty() && newGeometry.size() != oldGeometry.size())
        redraw();
}

void VectorPath::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemDevicePixelRatioHasChanged) {
        m_pictureStale = true;
        update();
    }
}

QSGNode *VectorPath::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    if (m_drawing.isEmpty()) {
        delete oldNode;
        return nullptr;
    }
    if (window()->rendererInterface()->graphicsApi() != QSGRendererInterface::Software)
        return updateImageNode(oldNode);
    auto *node = oldNode ? static_cast<VectorPathNode *>(oldNode) : new VectorPathNode;
    node->setDrawing(window(), m_drawing);
    return node;
}

// Shaders draw textures: the drawing is painted into a picture at the
// window's pixel density, over its whole reach, each time it changes.
QSGNode *VectorPath::updateImageNode(QSGNode *oldNode)
{
    auto *node = static_cast<QSGImageNode *>(oldNode);
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        // A new node has no texture yet, even when the drawing itself has not changed.
        m_pictureStale = true;
    }
    if (!m_pictureStale)
        return node;
    const qreal ratio = window()->effectiveDevicePixelRatio();
    const QRectF reach = m_drawing.bounds;
    // Rounded outwards to whole pixels: a reach from 0.5 to 10.5 at ratio 1.5 spans 0.75 to 15.75
    // and takes 0 to 16.
    const QRect pixels = QRectF(reach.topLeft() * ratio, reach.size() * ratio).toAlignedRect();
    QImage picture(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        // A point p lands on pixel p * ratio - topLeft: the offset is in pixels, so it has to be
        // set before the scale.
        painter.translate(-pixels.topLeft());
        painter.scale(ratio, ratio);
        m_drawing.paint(painter);
    }
    node->setTexture(window()->createTextureFromImage(picture, QQuickWindow::TextureHasAlphaChannel));
    node->setRect(QRectF(QPointF(pixels.topLeft()) / ratio, QSizeF(pixels.size()) / ratio));
    m_pictureStale = false;
    return node;
}

} // namespace ordalis
