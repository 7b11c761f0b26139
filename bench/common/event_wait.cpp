#include "event_wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace ordalis::bench {

bool waitUntil(const std::function<bool()> &done, int timeoutMs, int pollMs)
{
    if (done())
        return true;
    // Only wakes the loop below; the check runs after every batch of events.
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    poll.start(pollMs);
    const QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    // Events are processed here rather than in a nested QEventLoop: objects
    // the caller deleted later are then deleted at this level, as the main
    // loop would have done by now.
    while (true) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (done())
            return true;
        if (deadline.hasExpired())
            return false;
    }
}

} // namespace ordalis::bench
