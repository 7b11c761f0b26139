#pragma once

#include <QBrush>
#include <QList>
#include <QPaintDevice>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

#include <memory>

namespace ordalis {

// A paint device that keeps each path drawn on it, with the painter's pen,
// brush, opacity and transform at the time: a drawing QtSvg makes, taken
// apart so it can be drawn again with another painter's state on top.
// Anything but paths is left out (an icon's document has nothing else).
class PathRecorder : public QPaintDevice
{
public:
    struct Path
    {
        QPainterPath outline;
        QTransform transform;
        QPen pen;
        QBrush brush;
        qreal opacity = 1;
    };

    PathRecorder();
    ~PathRecorder() override;
    PathRecorder(const PathRecorder &) = delete;
    PathRecorder &operator=(const PathRecorder &) = delete;

    QPaintEngine *paintEngine() const override;
    const QList<Path> &paths() const { return m_paths; }

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    QList<Path> m_paths;
    std::unique_ptr<Engine> m_engine;
};

} // namespace ordalis
