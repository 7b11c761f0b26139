#include "title_shown_detector.h"

namespace ordalis::bench {

namespace {

// The text after marker, when the line contains it.
bool valueAfter(QStringView line, QStringView marker, QStringView &value)
{
    const qsizetype at = line.indexOf(marker);
    if (at < 0)
        return false;
    value = line.mid(at + marker.size());
    return true;
}

} // namespace

bool TitleShownDetector::feed(QStringView line)
{
    if (m_shown)
        return false;
    QStringView value;
    bool shows = false;
    if (valueAfter(line, u"TITLE gated lista=true valor=", value))
        shows = !value.isEmpty();
    else if (valueAfter(line, u"TITLE transicion status=completed pendiente=", value))
        // "null": nothing was waiting; the next read shows by itself.
        shows = !value.isEmpty() && value != u"null";
    if (!shows)
        return false;
    m_shown = true;
    m_title = value.toString();
    return true;
}

} // namespace ordalis::bench
