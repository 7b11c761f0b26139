#pragma once

#include <QPainterPath>
#include <QStringView>

#include <optional>

namespace ordalis {

// An outline read from SVG path data (the "d" attribute: moveto, lineto,
// curves, arcs, closepath; absolute and relative).
struct SvgPathData
{
    QPainterPath path;
    // Where the data stopped making sense. The path holds what came before
    // that, as a browser draws it.
    std::optional<qsizetype> errorAt;

    static SvgPathData parse(QStringView data);
};

} // namespace ordalis
