#pragma once

#include <QByteArray>
#include <QColor>
#include <QSizeF>
#include <QString>

namespace ordalis {

// An icon's outline and how it is stroked and filled, in the units of the
// grid its path data is on.
struct PathStyle
{
    QString data;
    QSizeF grid;
    QColor strokeColor;
    qreal strokeWidth = 1;
    QColor fillColor;
    Qt::FillRule fillRule = Qt::OddEvenFill;
    Qt::PenCapStyle capStyle = Qt::SquareCap;
    Qt::PenJoinStyle joinStyle = Qt::BevelJoin;
};

// The id of the document's path.
inline constexpr char kPathElementId[] = "path";

// The style as an SVG document of one path, its grid the view box. The
// path data is written as an attribute's text (escaped), so nothing in it
// can add to the document; empty where it holds characters that no XML
// document can (most control characters).
QByteArray pathDocument(const PathStyle &style);

} // namespace ordalis
