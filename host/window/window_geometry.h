#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace ordalis {

struct WindowPlacement
{
    QSizeF contentSize;
    QPointF frameOrigin;
};

// A 9:16 content area spanning the whole visible height of the screen (less
// the frame's own height above the content), centred horizontally and placed
// at the top of the visible area. frameExtraHeight/Width is what the window
// frame adds around its content.
WindowPlacement mtAjustarAlto(const QRectF &visibleFrame, qreal frameExtraHeight, qreal frameExtraWidth = 0);

} // namespace ordalis
