#include "path_recorder.h"

#include <QPaintEngine>
#include <QPainter>

namespace ordalis {

class PathRecorder::Engine : public QPaintEngine
{
public:
    explicit Engine(QList<Path> &paths) : QPaintEngine(AllFeatures), m_paths(paths) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    // The state is read from the painter as each path is drawn.
    void updateState(const QPaintEngineState &) override {}
    Type type() const override { return User; }

    // Polygons, lines and rectangles come here as paths too.
    void drawPath(const QPainterPath &path) override
    {
        const QPainter *state = painter();
        m_paths.append({path, state->combinedTransform(), state->pen(), state->brush(), state->opacity()});
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}

private:
    QList<Path> &m_paths;
};

PathRecorder::PathRecorder() : m_engine(std::make_unique<Engine>(m_paths))
{}

PathRecorder::~PathRecorder() = default;

QPaintEngine *PathRecorder::paintEngine() const
{
    return m_engine.get();
}

int PathRecorder::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
    case PdmHeight:
    case PdmWidthMM:
    case PdmHeightMM:
        // Unbounded as far as a drawing on it knows.
        return 1 << 24;
    case PdmNumColors:
        return 1 << 24;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 96;
    case PdmDevicePixelRatio:
        return 1;
    default:
        return QPaintDevice::metric(metric);
    }
}

} // namespace ordalis
