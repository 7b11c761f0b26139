#include "path_drawing.h"

#include "base/message_capture.h"
#include "path_recorder.h"

#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

// A pass of QtSvg's drawing in the target's coordinates: the outline mapped
// there, the pen's width scaled as the grid is, its opacity folded into the
// colours as the item gave them.
PathDrawing::Pass passIn(const PathRecorder::Path &drawn, Qt::PenJoinStyle joinStyle)
{
    PathDrawing::Pass pass{drawn.transform.map(drawn.outline), drawn.pen, drawn.brush};
    if (pass.pen.style() != Qt::NoPen) {
        pass.pen.setWidthF(pass.pen.widthF() * std::sqrt(std::abs(drawn.transform.determinant())));
        // SVG's miter turns into a bevel past its limit; Qt's own is cut
        // off at the limit.
        if (joinStyle == Qt::MiterJoin)
            pass.pen.setJoinStyle(Qt::MiterJoin);
        QColor color = pass.pen.color();
        color.setAlphaF(color.alphaF() * drawn.opacity);
        pass.pen.setColor(color);
    }
    if (pass.brush.style() == Qt::SolidPattern) {
        QColor color = pass.brush.color();
        color.setAlphaF(color.alphaF() * drawn.opacity);
        pass.brush.setColor(color);
    }
    return pass;
}

// A stroke's width around the outline covers its square caps; a miter
// reaches as far as its limit, counted in widths.
qreal reachOf(const QPen &pen)
{
    if (pen.style() == Qt::NoPen)
        return 1;
    const bool mitered = pen.joinStyle() == Qt::MiterJoin || pen.joinStyle() == Qt::SvgMiterJoin;
    return std::max<qreal>(1, pen.widthF() * (mitered ? std::max<qreal>(1, pen.miterLimit()) : 1));
}

} // namespace

PathDrawing PathDrawing::draw(const PathStyle &style, const QRectF &target)
{
    PathDrawing drawing;
    const QByteArray document = pathDocument(style);
    if (document.isEmpty()) {
        drawing.problems.append(u"caracteres que XML no admite"_s);
        return drawing;
    }
    PathRecorder recorder;
    {
        // QtSvg only logs what it finds wrong, as it reads the document or
        // draws it.
        const MessageCapture svgMessages("qt.svg");
        QSvgRenderer renderer(document);
        if (renderer.isValid()) {
            QPainter painter(&recorder);
            renderer.render(&painter, target);
        }
        drawing.problems = svgMessages.messages();
        if (!renderer.isValid())
            drawing.problems.append(u"documento SVG ilegible"_s);
    }
    if (!drawing.problems.isEmpty())
        return drawing;
    for (const PathRecorder::Path &drawn : recorder.paths()) {
        Pass pass = passIn(drawn, style.joinStyle);
        if (pass.outline.isEmpty() || (pass.pen.style() == Qt::NoPen && pass.brush.style() == Qt::NoBrush))
            continue;
        const qreal reach = reachOf(pass.pen);
        drawing.bounds |= pass.outline.boundingRect().adjusted(-reach, -reach, reach, reach);
        drawing.passes.append(std::move(pass));
    }
    return drawing;
}

void PathDrawing::paint(QPainter &painter) const
{
    for (const Pass &pass : passes) {
        painter.setPen(pass.pen);
        painter.setBrush(pass.brush);
        painter.drawPath(pass.outline);
    }
}

} // namespace ordalis
