#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace ordalis {

// Drives a slow, endless pulse (600 ms out, 600 ms back, ease-in-out) at a
// modest frame rate. A running Qt Quick animation repaints the whole window
// at the display's rate, web views included; for a dot a few pixels across
// that is most of the app's idle CPU, and 20 steps a second look the same.
class PulseClock : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // 0 at rest, 1 at the height of the pulse.
    Q_PROPERTY(qreal phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)

public:
    static constexpr int kHalfCycleMs = 600;
    static constexpr int kStepMs = 50;

    explicit PulseClock(QObject *parent = nullptr);

    // The eased phase at a point of the cycle; repeats every 1200 ms.
    static qreal phaseAt(qint64 elapsedMs);

    qreal phase() const { return m_phase; }
    bool running() const { return m_timer.isActive(); }
    void setRunning(bool running);

signals:
    void phaseChanged();
    void runningChanged();

private:
    void step();

    QTimer m_timer;
    QElapsedTimer m_clock;
    qreal m_phase = 0;
};

} // namespace ordalis
