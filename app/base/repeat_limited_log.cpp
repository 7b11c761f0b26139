/*
 * Writes the first copy of a line at once and turns later copies into counts. write() fills the
 * table and starts a single-shot timer; flush() reports the counts, then restarts the timer if
 * there were any, or else forgets the lines, so that the next copy is written in full again.
 */
#include "repeat_limited_log.h"

#include "app_log.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

// Compares with the room left before adding, as signed overflow is undefined. Neither count may be
// negative.
int saturatingSum(int a, int b)
{
    return b > std::numeric_limits<int>::max() - a ? std::numeric_limits<int>::max() : a + b;
}

} // namespace

RepeatLimitedLog::RepeatLimitedLog(Writer write, std::chrono::milliseconds interval, QObject *parent)
    : QObject(parent), m_write(std::move(write))
{
    m_interval.setSingleShot(true);
    m_interval.setInterval(interval);
    connect(&m_interval, &QTimer::timeout, this, &RepeatLimitedLog::flush);
}

RepeatLimitedLog::~RepeatLimitedLog()
{
    // Set first, or flush() could start the timer again.
    m_closing = true;
    flush();
}

void RepeatLimitedLog::write(const QString &line, int times)
{
    if (times <= 0)
        return;
    if (const auto seen = m_repeats.find(line); seen != m_repeats.end()) {
        *seen = saturatingSum(*seen, times);
        return;
    }
    if (m_repeats.size() >= kDistinctLines) {
        m_others = saturatingSum(m_others, times);
        return;
    }
    // The copy written now is not a repeat: write(line, 5) leaves 4 for the summary.
    m_repeats.insert(line, times - 1);
    m_write(line);
    if (!m_interval.isActive())
        m_interval.start();
}

void RepeatLimitedLog::flush()
{
    const QString span = mtLogSpan(m_interval.intervalAsDuration());
    bool repeated = m_others > 0;
    for (auto it = m_repeats.begin(); it != m_repeats.end(); ++it) {
        if (it.value() > 0) {
            m_write(it.key() + u" (y %1 mas en %2)"_s.arg(it.value()).arg(span));
            it.value() = 0;
            repeated = true;
        }
    }
    if (m_others > 0)
        m_write(u"REGISTRO LIMITADO: %1 lineas distintas mas en %2"_s.arg(m_others).arg(span));
    m_others = 0;
    // While the lines keep coming they are only counted, a summary an
    // interval; a quiet interval ends it.
    if (repeated && !m_closing) {
        m_interval.start();
        return;
    }
    m_repeats.clear();
    m_interval.stop();
}

} // namespace ordalis
