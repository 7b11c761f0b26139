#include "vector_path.h"

#include "base/app_log.h"
#include "base/svg_path_data.h"
#include "vector_path_node.h"

#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRendererInterface>
#include <QTransform>

using namespace Qt::StringLiterals;

namespace ordalis {

VectorPath::VectorPath(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void VectorPath::setPath(const QString &path)
{
    if (path == m_path)
        return;
    m_path = path;
    readPath();
    emit pathChanged();
}

void VectorPath::setPathSize(const QSizeF &size)
{
    if (size == m_pathSize)
        return;
    m_pathSize = size;
    scalePath();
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

PathPaint VectorPath::currentPaint() const
{
    PathPaint paint;
    paint.outline = m_outline;
    paint.outline.setFillRule(m_fillRule);
    if (m_strokeColor.alpha() > 0 && m_strokeWidth > 0)
        paint.pen = QPen(m_strokeColor, m_strokeWidth, Qt::SolidLine, m_capStyle, m_joinStyle);
    if (m_fillColor.alpha() > 0)
        paint.brush = QBrush(m_fillColor);
    return paint;
}

void VectorPath::readPath()
{
    const SvgPathData data = SvgPathData::parse(m_path);
    if (data.errorAt)
        mtLog(u"ICONO: trazado no valido desde la posicion %1: %2"_s.arg(*data.errorAt).arg(m_path.left(80)));
    m_readPath = data.path;
    scalePath();
}

void VectorPath::scalePath()
{
    if (m_pathSize.isEmpty())
        m_outline = m_readPath;
    else
        m_outline = QTransform::fromScale(width() / m_pathSize.width(), height() / m_pathSize.height()).map(m_readPath);
    redraw();
}

void VectorPath::redraw()
{
    m_pictureStale = true;
    update();
}

void VectorPath::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (!m_pathSize.isEmpty() && newGeometry.size() != oldGeometry.size())
        scalePath();
}

void VectorPath::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemDevicePixelRatioHasChanged)
        redraw();
}

QSGNode *VectorPath::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    const PathPaint paint = currentPaint();
    if (paint.isEmpty()) {
        delete oldNode;
        return nullptr;
    }
    if (window()->rendererInterface()->graphicsApi() != QSGRendererInterface::Software)
        return updateImageNode(oldNode, paint);
    auto *node = oldNode ? static_cast<VectorPathNode *>(oldNode) : new VectorPathNode;
    node->setPaint(window(), paint);
    return node;
}

// Shaders draw textures: the drawing is painted into a picture at the
// window's pixel density, over its whole reach, each time it changes.
QSGNode *VectorPath::updateImageNode(QSGNode *oldNode, const PathPaint &paint)
{
    auto *node = static_cast<QSGImageNode *>(oldNode);
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        m_pictureStale = true;
    }
    if (!m_pictureStale)
        return node;
    const qreal ratio = window()->effectiveDevicePixelRatio();
    const QRectF reach = paint.bounds();
    const QRect pixels = QRectF(reach.topLeft() * ratio, reach.size() * ratio).toAlignedRect();
    QImage picture(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-pixels.topLeft());
        painter.scale(ratio, ratio);
        paint.paint(painter);
    }
    node->setTexture(window()->createTextureFromImage(picture, QQuickWindow::TextureHasAlphaChannel));
    node->setRect(QRectF(QPointF(pixels.topLeft()) / ratio, QSizeF(pixels.size()) / ratio));
    m_pictureStale = false;
    return node;
}

} // namespace ordalis
