#include "swipe_back.h"

namespace ordalis {

namespace {
// Pixels per second to the right that count as a flick.
constexpr qreal kFlickVelocity = 1000.0;
// A flick must have moved the page at least this far, so a jitter on
// press does not pop.
constexpr qreal kFlickMinOffset = 8.0;
} // namespace

bool SwipeBack::completes(qreal offset, qreal width, qreal velocity)
{
    if (width <= 0 || offset <= 0)
        return false;
    if (offset > width / 3)
        return true;
    return velocity >= kFlickVelocity && offset >= kFlickMinOffset;
}

} // namespace ordalis
