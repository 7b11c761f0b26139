/*
 * Keeps a single process-wide timer; a reading taken before start() starts it and comes out near
 * zero.
 */
#include "bench_clock.h"

namespace ordalis::bench {

QElapsedTimer &BenchClock::timer()
{
    static QElapsedTimer clock;
    return clock;
}

void BenchClock::start()
{
    timer().start();
}

double BenchClock::elapsedMs()
{
    if (!timer().isValid())
        timer().start();
    return double(timer().nsecsElapsed()) / 1.0e6;
}

} // namespace ordalis::bench
