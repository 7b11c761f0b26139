#pragma once

#include <QBrush>
#include <QPainterPath>
#include <QPen>
#include <QRectF>

class QPainter;

namespace ordalis {

// An outline with the pen that strokes it and the brush that fills it: what
// a VectorPath draws, handed whole to the scene graph at each sync.
struct PathPaint
{
    QPainterPath outline;
    QPen pen = Qt::NoPen;
    QBrush brush = Qt::NoBrush;

    // Nothing would show.
    bool isEmpty() const;
    // Where the drawing may reach, strokes and their caps included.
    QRectF bounds() const;
    void paint(QPainter &painter) const;
};

} // namespace ordalis
