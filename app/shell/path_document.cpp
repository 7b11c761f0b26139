#include "path_document.h"

#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

QString number(qreal value)
{
    return QString::number(value, 'g', 12);
}

QString capName(Qt::PenCapStyle style)
{
    switch (style) {
    case Qt::FlatCap:
        return u"butt"_s;
    case Qt::RoundCap:
        return u"round"_s;
    default:
        return u"square"_s;
    }
}

QString joinName(Qt::PenJoinStyle style)
{
    switch (style) {
    case Qt::MiterJoin:
    case Qt::SvgMiterJoin:
        return u"miter"_s;
    case Qt::RoundJoin:
        return u"round"_s;
    default:
        return u"bevel"_s;
    }
}

// A paint's colour and opacity; "none" where nothing would show.
void writePaint(QXmlStreamWriter &xml, const QString &name, const QColor &color)
{
    if (!color.isValid() || color.alpha() == 0) {
        xml.writeAttribute(name, u"none"_s);
        return;
    }
    xml.writeAttribute(name, color.name(QColor::HexRgb));
    if (color.alpha() < 255)
        xml.writeAttribute(name + u"-opacity"_s, number(color.alphaF()));
}

} // namespace

QByteArray pathDocument(const PathStyle &style)
{
    QByteArray document;
    QXmlStreamWriter xml(&document);
    xml.writeStartElement(u"svg"_s);
    xml.writeDefaultNamespace(u"http://www.w3.org/2000/svg"_s);
    xml.writeAttribute(u"viewBox"_s, u"0 0 %1 %2"_s.arg(number(style.grid.width()), number(style.grid.height())));
    xml.writeStartElement(u"path"_s);
    xml.writeAttribute(u"id"_s, QLatin1StringView(kPathElementId));
    xml.writeAttribute(u"d"_s, style.data);
    writePaint(xml, u"fill"_s, style.fillColor);
    xml.writeAttribute(u"fill-rule"_s, style.fillRule == Qt::WindingFill ? u"nonzero"_s : u"evenodd"_s);
    const bool stroked = style.strokeWidth > 0;
    writePaint(xml, u"stroke"_s, stroked ? style.strokeColor : QColor());
    if (stroked) {
        xml.writeAttribute(u"stroke-width"_s, number(style.strokeWidth));
        xml.writeAttribute(u"stroke-linecap"_s, capName(style.capStyle));
        xml.writeAttribute(u"stroke-linejoin"_s, joinName(style.joinStyle));
        // A pen's own limit; SVG's is twice as far.
        xml.writeAttribute(u"stroke-miterlimit"_s, u"2"_s);
    }
    xml.writeEndElement();
    xml.writeEndElement();
    // The writer leaves out what it cannot write, and says so.
    return xml.hasError() ? QByteArray() : document;
}

} // namespace ordalis
