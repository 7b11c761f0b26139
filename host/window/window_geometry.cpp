#include "window/window_geometry.h"

namespace ordalis {

WindowPlacement mtAjustarAlto(const QRectF &visibleFrame, qreal frameExtraHeight, qreal frameExtraWidth)
{
    const qreal height = visibleFrame.height() - frameExtraHeight;
    const qreal width = height * 9.0 / 16.0;
    const qreal frameWidth = width + frameExtraWidth;
    return {QSizeF(width, height), QPointF(visibleFrame.center().x() - frameWidth / 2.0, visibleFrame.top())};
}

} // namespace ordalis
