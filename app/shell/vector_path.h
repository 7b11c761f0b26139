#pragma once

#include "path_drawing.h"

#include <QColor>
#include <QQuickItem>
#include <QSizeF>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace ordalis {

// A vector outline drawn by the app's icons: SVG path data, read, stroked
// and filled by QtSvg, crisp at any size. With pathSize the data is on a
// grid of that size (24 by 24 for most icons) and is scaled to the item;
// the stroke keeps its width. Data QtSvg cannot read to the end is logged
// and not drawn. A node the scene graph makes anew
// gets the whole drawing at once, so an item that leaves the window and
// comes back (a closed sheet opened again) draws as it did, whatever node
// is made for it then.
class VectorPath : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    Q_PROPERTY(QSizeF pathSize READ pathSize WRITE setPathSize NOTIFY pathChanged)
    Q_PROPERTY(QColor strokeColor READ strokeColor WRITE setStrokeColor NOTIFY styleChanged)
    Q_PROPERTY(qreal strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY styleChanged)
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor NOTIFY styleChanged)
    Q_PROPERTY(Qt::FillRule fillRule READ fillRule WRITE setFillRule NOTIFY styleChanged)
    Q_PROPERTY(Qt::PenCapStyle capStyle READ capStyle WRITE setCapStyle NOTIFY styleChanged)
    Q_PROPERTY(Qt::PenJoinStyle joinStyle READ joinStyle WRITE setJoinStyle NOTIFY styleChanged)

public:
    explicit VectorPath(QQuickItem *parent = nullptr);

    QString path() const { return m_path; }
    void setPath(const QString &path);
    QSizeF pathSize() const { return m_pathSize; }
    void setPathSize(const QSizeF &size);
    QColor strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const QColor &color);
    qreal strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(qreal width);
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &color);
    Qt::FillRule fillRule() const { return m_fillRule; }
    void setFillRule(Qt::FillRule rule);
    Qt::PenCapStyle capStyle() const { return m_capStyle; }
    void setCapStyle(Qt::PenCapStyle style);
    Qt::PenJoinStyle joinStyle() const { return m_joinStyle; }
    void setJoinStyle(Qt::PenJoinStyle style);

signals:
    void pathChanged();
    void styleChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;
    void updatePolish() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    // The drawing changed: it is made again before the next frame.
    void redraw();
    template <typename T>
    void restyle(T &style, const T &value);
    // The path drawn as it is now, in the item's own coordinates.
    void draw();
    QSGNode *updateImageNode(QSGNode *oldNode);

    QString m_path;
    QSizeF m_pathSize;
    QColor m_strokeColor = Qt::black;
    qreal m_strokeWidth = 1;
    QColor m_fillColor = Qt::transparent;
    Qt::FillRule m_fillRule = Qt::OddEvenFill;
    Qt::PenCapStyle m_capStyle = Qt::SquareCap;
    Qt::PenJoinStyle m_joinStyle = Qt::BevelJoin;
    PathDrawing m_drawing;
    bool m_drawingStale = true;
    // New path data: what QtSvg finds wrong in it is logged, once.
    bool m_pathUnchecked = false;
    // Where a scene graph that draws with shaders needs a new picture.
    bool m_pictureStale = true;
};

} // namespace ordalis
