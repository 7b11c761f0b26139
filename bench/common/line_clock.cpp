#include "line_clock.h"

namespace ordalis::bench {

void LineClock::poll(double nowMs)
{
    // Someone cleared the list: what we stamped is gone with it.
    if (m_lines.size() < m_stamps.size())
        m_stamps.clear();
    while (m_stamps.size() < m_lines.size())
        m_stamps.append(nowMs);
}

qsizetype LineClock::find(QStringView needle, qsizetype from) const
{
    for (qsizetype i = qMax<qsizetype>(0, from); i < m_stamps.size(); ++i) {
        if (m_lines.at(i).contains(needle))
            return i;
    }
    return -1;
}

} // namespace ordalis::bench
