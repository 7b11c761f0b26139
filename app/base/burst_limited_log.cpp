/*
 * Lets a burst of lines through per interval and folds the rest into one count. The first line
 * starts the timer. Its timeout runs endInterval, which reports the count and clears the counters.
 */
#include "burst_limited_log.h"

#include "app_log.h"

using namespace Qt::StringLiterals;

namespace ordalis {

BurstLimitedLog::BurstLimitedLog(Writer write, int burst, std::chrono::milliseconds interval, QObject *parent)
    : QObject(parent), m_write(std::move(write)), m_burst(burst)
{
    m_interval.setSingleShot(true);
    m_interval.setInterval(interval);
    connect(&m_interval, &QTimer::timeout, this, &BurstLimitedLog::endInterval);
}

BurstLimitedLog::~BurstLimitedLog()
{
    if (m_counted > 0)
        endInterval();
}

void BurstLimitedLog::write(const QString &line)
{
    if (!m_interval.isActive())
        m_interval.start();
    if (m_flooding || m_written >= m_burst) {
        ++m_counted;
        return;
    }
    ++m_written;
    m_write(line);
}

void BurstLimitedLog::endInterval()
{
    // With a burst of 16, 20 lines write 16 and count 4, which starts a flood; 10 in the next
    // interval are only counted and end it.
    const QString span = mtLogSpan(m_interval.intervalAsDuration());
    if (m_counted > 0)
        m_write(u"REGISTRO LIMITADO: %1 lineas mas en %2"_s.arg(m_counted).arg(span));
    // A flood goes on being counted until an interval comes within the burst.
    m_flooding = m_counted > m_burst || (!m_flooding && m_counted > 0);
    // Restarted without waiting for a line, so that a silent interval can end the flood.
    if (m_flooding)
        m_interval.start();
    m_written = 0;
    m_counted = 0;
}

} // namespace ordalis
