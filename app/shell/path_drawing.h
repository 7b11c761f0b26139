#pragma once

#include "path_document.h"

#include <QBrush>
#include <QList>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QStringList>

class QPainter;

namespace ordalis {

// A path's SVG document read and drawn by QtSvg, kept as the paths it drew
// in the item's own coordinates: what a VectorPath hands the scene graph,
// whole, at each sync, to be drawn by the window's painter or into a
// texture's image.
struct PathDrawing
{
    // One of QtSvg's passes: the fill (no pen), then the stroke (no brush).
    struct Pass
    {
        QPainterPath outline;
        QPen pen = Qt::NoPen;
        QBrush brush = Qt::NoBrush;
    };

    QList<Pass> passes;
    // Where the drawing may reach, strokes and their caps included.
    QRectF bounds;
    // What QtSvg found wrong in the document. Path data it could not read
    // to the end is not drawn at all.
    QStringList problems;

    // The style's grid drawn over target, its stroke's width scaled with
    // the grid (a grid stretched more one way than the other leaves the
    // width as it is).
    static PathDrawing draw(const PathStyle &style, const QRectF &target);

    // Nothing to show.
    bool isEmpty() const { return passes.isEmpty(); }
    void paint(QPainter &painter) const;
};

} // namespace ordalis
