#include "pulse_clock.h"

#include <QEasingCurve>

namespace ordalis {

PulseClock::PulseClock(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(kStepMs);
    connect(&m_timer, &QTimer::timeout, this, &PulseClock::step);
}

qreal PulseClock::phaseAt(qint64 elapsedMs)
{
    static const QEasingCurve curve(QEasingCurve::InOutQuad);
    const qint64 inCycle = elapsedMs % (2 * kHalfCycleMs);
    const qint64 fromRest = inCycle <= kHalfCycleMs ? inCycle : 2 * kHalfCycleMs - inCycle;
    return curve.valueForProgress(qreal(fromRest) / kHalfCycleMs);
}

void PulseClock::setRunning(bool running)
{
    if (running == m_timer.isActive())
        return;
    if (running) {
        m_clock.start();
        m_timer.start();
    } else {
        m_timer.stop();
        if (m_phase != 0) {
            m_phase = 0;
            emit phaseChanged();
        }
    }
    emit runningChanged();
}

void PulseClock::step()
{
    // Read from the clock, not counted in steps: a late timer does not
    // stretch the cycle.
    const qreal next = phaseAt(m_clock.elapsed());
    if (next == m_phase)
        return;
    m_phase = next;
    emit phaseChanged();
}

} // namespace ordalis
