#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace ordalis {

// Drives a slow, endless pulse (600 ms out, 600 ms back, ease-in-out) at a
// modest frame rate. A running Qt Quick animation repaints the window at
// the display's rate; for a dot a few pixels across 20 steps a second look
// the same. Every step costs a frame of the window, so there are none that
// nobody could see: none while the window shows nothing (hidden,
// minimised, not exposed), and none that would barely move the dot, as at
// the slow turns of the ease.
class PulseClock : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // 0 at rest, 1 at the height of the pulse.
    Q_PROPERTY(qreal phase READ phase NOTIFY phaseChanged)
    // Whether the pulse is wanted, typically while its item is visible.
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    // The window that shows the pulse; none counts as always on show.
    Q_PROPERTY(QWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    // Whether it steps now: wanted, and its window on show.
    Q_PROPERTY(bool ticking READ ticking NOTIFY tickingChanged)

public:
    static constexpr int kHalfCycleMs = 600;
    static constexpr int kStepMs = 50;
    // A step moving the dot by less than this share of its pulse (under a
    // fifth of a pixel, 2 % of opacity) is not drawn. That skips the two
    // 50 ms marks beside each turn of the ease, which lie within 1.5 % of
    // the turn; the turns themselves and every other mark are drawn.
    static constexpr qreal kLeastVisibleChange = 0.05;

    explicit PulseClock(QObject *parent = nullptr);

    // The eased phase at a point of the cycle; repeats every 1200 ms.
    static qreal phaseAt(qint64 elapsedMs);
    // When the next step is due: the first 50 ms mark after nowMs whose
    // phase differs visibly from the one on show.
    static qint64 nextStepAt(qint64 nowMs, qreal shownPhase);
    // What a step taken at nowMs shows: the phase of the last 50 ms mark, or
    // nothing when that would barely move the dot. A timer that fires a
    // little late or early then draws the mark it was set for, not a sliver
    // beside it.
    static std::optional<qreal> stepPhaseAt(qint64 nowMs, qreal shownPhase);

    qreal phase() const { return m_phase; }
    bool running() const { return m_running; }
    void setRunning(bool running);
    QWindow *window() const { return m_window; }
    void setWindow(QWindow *window);
    bool ticking() const { return m_ticking; }

signals:
    void phaseChanged();
    void runningChanged();
    void windowChanged();
    void tickingChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool windowOnShow() const;
    void updateTicking();
    void step();
    void scheduleNextStep();

    QTimer m_timer;
    QElapsedTimer m_clock;
    QPointer<QWindow> m_window;
    QMetaObject::Connection m_visibilityConnection;
    bool m_running = false;
    bool m_ticking = false;
    qreal m_phase = 0;
};

} // namespace ordalis
