/*
 * Turns SVG path data into a QPainterPath in a single pass from left to right. For each step
 * parse() takes a command letter, or repeats the last command when bare numbers follow, reads its
 * arguments through Reader and adds the segment; arcs go through arcTo(), which draws them as
 * cubic curves. The current point, the subpath's start, the last control point and the last
 * command carry over between steps. The first error ends the parse with errorAt set, and the
 * segments before it stay in the path.
 */
#include "svg_path_data.h"

#include <QPointF>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>

namespace ordalis {

namespace {

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The tokens of path data: command letters, numbers, flags and what lies
// between them.
class Reader
{
public:
    explicit Reader(QStringView data) : m_data(data) {}

    qsizetype position() const { return m_at; }
    bool atEnd() const { return m_at >= m_data.size(); }
    // The null character given at the end matches no token, so callers may look ahead without a
    // check. take() has no such guard and needs a character left.
    QChar peek() const { return atEnd() ? QChar() : m_data[m_at]; }
    QChar take() { return m_data[m_at++]; }

    void skipSpace()
    {
        while (!atEnd() && isSpace(m_data[m_at]))
            ++m_at;
    }
    // Between two arguments: white space with at most one comma in it.
    void skipSeparator()
    {
        skipSpace();
        if (peek() == u',') {
            ++m_at;
            skipSpace();
        }
    }
    bool atNumber() const
    {
        const QChar c = peek();
        return isDigit(c) || c == u'.' || c == u'-' || c == u'+';
    }

    // Takes as much as still forms one number: "1.5.5" reads as 1.5 and then .5, "10-5" as 10 and
    // then -5. On failure the position goes back to the start, where parse() reports the error.
    std::optional<double> number()
    {
        const qsizetype start = m_at;
        if (peek() == u'-' || peek() == u'+')
            ++m_at;
        qsizetype mantissa = digits();
        if (peek() == u'.') {
            ++m_at;
            mantissa += digits();
        }
        // Digits on either side of the point count, so "5." and ".5" pass while "-." does not.
        if (mantissa == 0) {
            m_at = start;
            return std::nullopt;
        }
        if (peek() == u'e' || peek() == u'E') {
            const qsizetype exponent = m_at++;
            if (peek() == u'-' || peek() == u'+')
                ++m_at;
            // An "e" without digits belongs to what follows.
            if (digits() == 0)
                m_at = exponent;
        }
        bool ok = false;
        const double value = m_data.sliced(start, m_at - start).toDouble(&ok);
        // A number too large for a double, such as 1e999, is refused too.
        if (!ok || !std::isfinite(value)) {
            m_at = start;
            return std::nullopt;
        }
        return value;
    }

    // An arc's flag: a single 0 or 1, which may run into what follows.
    std::optional<bool> flag()
    {
        const QChar c = peek();
        if (c != u'0' && c != u'1')
            return std::nullopt;
        ++m_at;
        return c == u'1';
    }

private:
    qsizetype digits()
    {
        const qsizetype start = m_at;
        while (!atEnd() && isDigit(m_data[m_at]))
            ++m_at;
        return m_at - start;
    }

    QStringView m_data;
    qsizetype m_at = 0;
};

// How many numbers a command takes; -1 for a letter that is no command.
int argumentCount(QChar command)
{
    switch (command.toUpper().unicode()) {
    case u'Z':
        return 0;
    case u'H':
    case u'V':
        return 1;
    case u'M':
    case u'L':
    case u'T':
        return 2;
    case u'S':
    case u'Q':
        return 4;
    case u'C':
        return 6;
    case u'A':
        return 7;
    default:
        return -1;
    }
}

// An elliptical arc from `from` to `to` as cubic curves: its centre from its
// end points (SVG 1.1, appendix F.6.5), radii too short to reach scaled up
// just enough (F.6.6), then a curve for each quarter turn at most.
void arcTo(QPainterPath &path, QPointF from, double rx, double ry, double rotationDegrees, bool largeArc, bool sweep,
           QPointF to)
{
    // Equal end points draw nothing. They would also make x1 and y1 zero, and the division for
    // factor below would be 0/0.
    if (from == to)
        return;
    rx = std::abs(rx);
    ry = std::abs(ry);
    if (rx == 0 || ry == 0) {
        path.lineTo(to);
        return;
    }
    const double rotation = qDegreesToRadians(rotationDegrees);
    const double cosR = std::cos(rotation);
    const double sinR = std::sin(rotation);
    const double halfX = (from.x() - to.x()) / 2;
    const double halfY = (from.y() - to.y()) / 2;
    // Half the chord, turned into the ellipse's own axes with the chord's middle as origin: the
    // arc starts at (x1, y1) and ends at (-x1, -y1).
    const double x1 = cosR * halfX + sinR * halfY;
    const double y1 = -sinR * halfX + cosR * halfY;

    // Above 1 the ellipse cannot span the chord. Radii of 5 for end points 20 apart give 100 / 25
    // = 4, so both are doubled to 10.
    const double reach = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    if (reach > 1) {
        rx *= std::sqrt(reach);
        ry *= std::sqrt(reach);
    }
    const double rx2 = rx * rx;
    const double ry2 = ry * ry;
    const double spare = rx2 * ry2 - rx2 * y1 * y1 - ry2 * x1 * x1;
    // Once the radii are scaled up, spare should be 0 but rounding can take it just below; the
    // clamp keeps the root from giving NaN.
    double factor = std::sqrt(std::max(0.0, spare / (rx2 * y1 * y1 + ry2 * x1 * x1)));
    // Two centres fit, one on each side of the chord, and the flags choose. From (0,0) to (5,5)
    // with radii 5, factor is 1: small arc with sweep gives the centre (0,5), without sweep (5,0).
    if (largeArc == sweep)
        factor = -factor;
    const double centreX1 = factor * rx * y1 / ry;
    const double centreY1 = -factor * ry * x1 / rx;
    const double centreX = cosR * centreX1 - sinR * centreY1 + (from.x() + to.x()) / 2;
    const double centreY = sinR * centreX1 + cosR * centreY1 + (from.y() + to.y()) / 2;

    const double startAngle = std::atan2((y1 - centreY1) / ry, (x1 - centreX1) / rx);
    double sweepAngle = std::atan2((-y1 - centreY1) / ry, (-x1 - centreX1) / rx) - startAngle;
    // The difference of two atan2 angles may run the wrong way round; a full turn corrects it, so
    // -90 degrees with sweep set becomes 270.
    if (sweep && sweepAngle < 0)
        sweepAngle += 2 * M_PI;
    else if (!sweep && sweepAngle > 0)
        sweepAngle -= 2 * M_PI;

    // A whole quarter turn is one curve, whatever the rounding made of it.
    const int curves = std::max(1, int(std::ceil(std::abs(sweepAngle) / (M_PI / 2) - 1e-9)));
    const double step = sweepAngle / curves;
    // How far a curve's control points lie along the tangents of the unit circle.
    const double handle = 4.0 / 3.0 * std::tan(step / 4);
    // Takes a point of the unit circle to the ellipse: scaled by the radii, rotated, then moved to
    // the centre.
    const auto onEllipse = [&](double x, double y) {
        return QPointF(centreX + rx * cosR * x - ry * sinR * y, centreY + rx * sinR * x + ry * cosR * y);
    };
    double angle = startAngle;
    for (int i = 0; i < curves; ++i) {
        const double next = angle + step;
        const double cos0 = std::cos(angle);
        const double sin0 = std::sin(angle);
        const double cos1 = std::cos(next);
        const double sin1 = std::sin(next);
        // The last curve ends on `to` itself, not on a computed point, so rounding cannot part the
        // path from the current point that parse() keeps.
        path.cubicTo(onEllipse(cos0 - handle * sin0, sin0 + handle * cos0),
                     onEllipse(cos1 + handle * sin1, sin1 - handle * cos1),
                     i + 1 == curves ? to : onEllipse(cos1, sin1));
        angle = next;
    }
}

bool isCubic(QChar command)
{
    return command.toUpper() == u'C' || command.toUpper() == u'S';
}

bool isQuadratic(QChar command)
{
    return command.toUpper() == u'Q' || command.toUpper() == u'T';
}

} // namespace

SvgPathData SvgPathData::parse(QStringView data)
{
    SvgPathData result;
    QPainterPath &path = result.path;
    Reader reader(data);
    QPointF current;
    QPointF subpathStart;
    // The last curve's last control point, which S and T mirror.
    QPointF control;
    QChar previous;

    reader.skipSpace();
    while (!reader.atEnd()) {
        const qsizetype commandAt = reader.position();
        QChar command;
        if (argumentCount(reader.peek()) >= 0) {
            command = reader.take();
            reader.skipSpace();
        } else if (reader.atNumber() && !previous.isNull() && previous.toUpper() != u'Z') {
            // More arguments: the command again, a moveto's as a lineto.
            command = previous == u'M' ? QChar(u'L') : previous == u'm' ? QChar(u'l') : previous;
        } else {
            result.errorAt = commandAt;
            return result;
        }
        // Path data has to open with a moveto; any other command first is an error at its letter.
        if (previous.isNull() && command.toUpper() != u'M') {
            result.errorAt = commandAt;
            return result;
        }

        const bool isArc = command.toUpper() == u'A';
        std::array<double, 7> a{};
        for (int i = 0; i < argumentCount(command); ++i) {
            // Flags need their own reader: in "a5 5 0 0110 0" they are 0 and 1 and the end point
            // is 10 0, while number() would take 0110 whole.
            const std::optional<double> value = isArc && (i == 3 || i == 4) ? reader.flag() : reader.number();
            if (!value) {
                result.errorAt = reader.position();
                return result;
            }
            a[i] = *value;
            reader.skipSeparator();
        }

        // Relative commands add to the current point, absolute ones to (0,0). A leading "m" acts
        // as "M", since current starts at (0,0).
        const QPointF origin = command.isLower() ? current : QPointF();
        QPointF end;
        switch (command.toUpper().unicode()) {
        case u'M':
            end = origin + QPointF(a[0], a[1]);
            path.moveTo(end);
            subpathStart = end;
            break;
        case u'L':
            end = origin + QPointF(a[0], a[1]);
            path.lineTo(end);
            break;
        case u'H':
            // The other coordinate comes from current, not origin, which is 0 for the absolute
            // form.
            end = QPointF(origin.x() + a[0], current.y());
            path.lineTo(end);
            break;
        case u'V':
            end = QPointF(current.x(), origin.y() + a[0]);
            path.lineTo(end);
            break;
        case u'C':
            control = origin + QPointF(a[2], a[3]);
            end = origin + QPointF(a[4], a[5]);
            path.cubicTo(origin + QPointF(a[0], a[1]), control, end);
            break;
        case u'S': {
            // Mirrors the last control point through the current point: (8,6) about (10,10) gives
            // (12,14). After anything but a cubic, control is stale and the current point stands
            // in.
            const QPointF first = isCubic(previous) ? 2 * current - control : current;
            control = origin + QPointF(a[0], a[1]);
            end = origin + QPointF(a[2], a[3]);
            path.cubicTo(first, control, end);
            break;
        }
        case u'Q':
            control = origin + QPointF(a[0], a[1]);
            end = origin + QPointF(a[2], a[3]);
            path.quadTo(control, end);
            break;
        case u'T':
            // The mirrored point is stored as well, so that a run of T commands keeps mirroring
            // from one to the next.
            control = isQuadratic(previous) ? 2 * current - control : current;
            end = origin + QPointF(a[0], a[1]);
            path.quadTo(control, end);
            break;
        case u'A':
            end = origin + QPointF(a[5], a[6]);
            arcTo(path, current, a[0], a[1], a[2], a[3] != 0, a[4] != 0, end);
            break;
        case u'Z':
            path.closeSubpath();
            // A relative command after Z counts from the subpath's start.
            end = subpathStart;
            break;
        }
        // Moved only now, as the cases above need the segment's starting point.
        current = end;
        // An implied command is stored as what it became: "M0 0 5 5 9 9" runs as M, L, L.
        previous = command;
    }
    return result;
}

} // namespace ordalis
