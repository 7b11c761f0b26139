#include "pulse_clock.h"

#include <QEasingCurve>
#include <QEvent>

namespace ordalis {

namespace {
// Whether showing phase `to` instead of `from` is a step worth drawing.
bool movesVisibly(qreal from, qreal to)
{
    return qAbs(to - from) >= PulseClock::kLeastVisibleChange;
}
} // namespace

PulseClock::PulseClock(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &PulseClock::step);
}

qreal PulseClock::phaseAt(qint64 elapsedMs)
{
    static const QEasingCurve curve(QEasingCurve::InOutQuad);
    const qint64 inCycle = elapsedMs % (2 * kHalfCycleMs);
    const qint64 fromRest = inCycle <= kHalfCycleMs ? inCycle : 2 * kHalfCycleMs - inCycle;
    return curve.valueForProgress(qreal(fromRest) / kHalfCycleMs);
}

qint64 PulseClock::nextStepAt(qint64 nowMs, qreal shownPhase)
{
    // Ends within half a cycle: by then the phase has reached 0 or 1.
    qint64 at = (nowMs / kStepMs + 1) * kStepMs;
    while (!movesVisibly(shownPhase, phaseAt(at)))
        at += kStepMs;
    return at;
}

std::optional<qreal> PulseClock::stepPhaseAt(qint64 nowMs, qreal shownPhase)
{
    const qreal phase = phaseAt(nowMs / kStepMs * kStepMs);
    if (!movesVisibly(shownPhase, phase))
        return std::nullopt;
    return phase;
}

void PulseClock::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    emit runningChanged();
    updateTicking();
}

void PulseClock::setWindow(QWindow *window)
{
    if (window == m_window)
        return;
    if (m_window) {
        m_window->removeEventFilter(this);
        disconnect(m_visibilityConnection);
    }
    m_window = window;
    if (m_window) {
        // Exposure has no signal of its own; the window learns it by event.
        m_window->installEventFilter(this);
        m_visibilityConnection = connect(m_window, &QWindow::visibilityChanged, this, &PulseClock::updateTicking);
    }
    emit windowChanged();
    updateTicking();
}

bool PulseClock::eventFilter(QObject *watched, QEvent *event)
{
    // The window's exposed state is already updated when its event arrives.
    if (watched == m_window && event->type() == QEvent::Expose)
        updateTicking();
    return QObject::eventFilter(watched, event);
}

bool PulseClock::windowOnShow() const
{
    return !m_window || (m_window->isExposed() && m_window->visibility() != QWindow::Minimized);
}

void PulseClock::updateTicking()
{
    const bool tick = m_running && windowOnShow();
    if (tick == m_ticking)
        return;
    m_ticking = tick;
    if (tick) {
        m_clock.start();
        scheduleNextStep();
    } else {
        m_timer.stop();
        if (m_phase != 0) {
            m_phase = 0;
            emit phaseChanged();
        }
    }
    emit tickingChanged();
}

void PulseClock::step()
{
    // Read from the clock, not counted in steps: a late timer does not
    // stretch the cycle.
    const std::optional<qreal> next = stepPhaseAt(m_clock.elapsed(), m_phase);
    if (next)
        m_phase = *next;
    scheduleNextStep();
    if (next)
        emit phaseChanged();
}

void PulseClock::scheduleNextStep()
{
    const qint64 now = m_clock.elapsed();
    m_timer.start(int(nextStepAt(now, m_phase) - now));
}

} // namespace ordalis
