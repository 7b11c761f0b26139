#include "path_paint.h"

#include <QPainter>

#include <algorithm>

namespace ordalis {

bool PathPaint::isEmpty() const
{
    return outline.isEmpty() || (pen.style() == Qt::NoPen && brush.style() == Qt::NoBrush);
}

QRectF PathPaint::bounds() const
{
    // A stroke's width around the outline covers its square caps; a miter
    // reaches as far as its limit, counted in widths.
    qreal margin = 1;
    if (pen.style() != Qt::NoPen) {
        const qreal reach = pen.joinStyle() == Qt::MiterJoin ? std::max<qreal>(1, pen.miterLimit()) : 1;
        margin = std::max<qreal>(1, pen.widthF() * reach);
    }
    return outline.boundingRect().adjusted(-margin, -margin, margin, margin);
}

void PathPaint::paint(QPainter &painter) const
{
    painter.setPen(pen);
    painter.setBrush(brush);
    painter.drawPath(outline);
}

} // namespace ordalis
