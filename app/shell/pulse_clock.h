#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

namespace ordalis {

// Drives a slow, endless pulse (600 ms out, 600 ms back, ease-in-out) at a
// modest frame rate. A running Qt Quick animation repaints the window at
// the display's rate; for a dot a few pixels across 20 steps a second look
// the same. It rests while its window shows nothing (hidden, minimised,
// not exposed): every step costs a frame of the whole window.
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

    explicit PulseClock(QObject *parent = nullptr);

    // The eased phase at a point of the cycle; repeats every 1200 ms.
    static qreal phaseAt(qint64 elapsedMs);

    qreal phase() const { return m_phase; }
    bool running() const { return m_running; }
    void setRunning(bool running);
    QWindow *window() const { return m_window; }
    void setWindow(QWindow *window);
    bool ticking() const { return m_timer.isActive(); }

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

    QTimer m_timer;
    QElapsedTimer m_clock;
    QPointer<QWindow> m_window;
    QMetaObject::Connection m_visibilityConnection;
    bool m_running = false;
    qreal m_phase = 0;
};

} // namespace ordalis
