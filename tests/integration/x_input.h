#pragma once

#include <QPoint>
#include <QStringList>

class QWindow;

namespace ordalis::testing {

// Input typed on the X server (XTEST), as a keyboard and a mouse make it:
// keys go to the window with the input focus, the pointer moves over the
// screen. Each returns false when xdotool failed.
bool typeKeys(const QStringList &keys);
// Moves the pointer over a point of the window (logical pixels).
bool movePointer(const QWindow *window, QPoint windowPoint);
// Moves the pointer there and clicks a button (1 left, 2 middle, 3 right).
bool clickPointer(const QWindow *window, QPoint windowPoint, int button = 1);

} // namespace ordalis::testing
