#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <memory>
#include <optional>

class QSettings;

namespace ordalis {

// The zoom of every web view of the app, one level for all pages as a
// browser keeps it per site (here: one site). Moves in a browser's steps and
// is kept in the app's settings across runs.
class PageZoom : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double factor READ factor NOTIFY factorChanged)

public:
    static constexpr std::array<double, 13> kSteps{0.5, 0.67, 0.75, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0};
    // A mouse wheel's notch; touchpads send parts of it.
    static constexpr int kWheelNotch = 120;
    static constexpr auto kSettingsKey = "zoom/factor";

    // Reads the level from the app's settings.
    explicit PageZoom(QObject *parent = nullptr);
    // Reads and keeps the level in settings (tests give their own file).
    explicit PageZoom(std::unique_ptr<QSettings> settings, QObject *parent = nullptr);
    ~PageZoom() override;

    double factor() const { return m_factor; }

    Q_INVOKABLE void zoomIn() { setFactor(stepFrom(m_factor, +1)); }
    Q_INVOKABLE void zoomOut() { setFactor(stepFrom(m_factor, -1)); }
    Q_INVOKABLE void reset() { setFactor(1.0); }
    // Ctrl+wheel: one step per notch turned, parts of a notch add up.
    Q_INVOKABLE void wheel(int angleDelta);

    // The step next to factor in direction (+1 up, -1 down), held at the ends.
    static double stepFrom(double factor, int direction);
    // A stored level as a step; nothing when it is not a number in range.
    static std::optional<double> storedStep(const QVariant &stored);

signals:
    void factorChanged();

private:
    void setFactor(double factor);

    std::unique_ptr<QSettings> m_settings;
    double m_factor = 1.0;
    int m_wheelRest = 0;
};

} // namespace ordalis
