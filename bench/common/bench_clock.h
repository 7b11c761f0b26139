#pragma once

#include <QElapsedTimer>

namespace ordalis::bench {

// One monotonic clock per benchmark process, started first thing in main(),
// so every time stamp of a run is on the same scale.
class BenchClock
{
public:
    static void start();
    // Milliseconds since start(), with sub-millisecond resolution.
    static double elapsedMs();

private:
    static QElapsedTimer &timer();
};

} // namespace ordalis::bench
