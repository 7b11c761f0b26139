/*
 * Moves a zoom factor along a fixed ladder of steps and keeps it in the settings. The constructor
 * takes the stored value through storedStep, while steps and wheel turns go through stepFrom into
 * setFactor, which saves, logs, signals and shows a notice. Since setFactor only gets values from
 * the ladder, m_factor stays one of them.
 */
#include "page_zoom.h"

#include "base/app_locale.h"
#include "base/app_log.h"
#include "base/lang.h"
#include "shell/short_notice.h"

#include <QSettings>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {
// Index of the step nearest to factor.
std::size_t nearestStep(double factor)
{
    const auto &steps = PageZoom::kSteps;
    // On a tie the lower step wins, as min_element keeps the first minimum. 0.7 is 0.03 from 0.67
    // and 0.05 from 0.75, so it gives index 1.
    const auto nearest = std::min_element(steps.begin(), steps.end(), [factor](double a, double b) {
        return std::abs(a - factor) < std::abs(b - factor);
    });
    return std::size_t(nearest - steps.begin());
}
} // namespace

PageZoom::PageZoom(QObject *parent) : PageZoom(std::make_unique<QSettings>(), parent)
{}

PageZoom::PageZoom(std::unique_ptr<QSettings> settings, QObject *parent)
    : QObject(parent), m_settings(std::move(settings))
{
    const QVariant stored = m_settings->value(QString::fromLatin1(kSettingsKey));
    if (!stored.isValid())
        return;
    if (const auto step = storedStep(stored)) {
        m_factor = *step;
        return;
    }
    mtLog(u"ZOOM GUARDADO NO VALIDO: \"%1\", se usa 1.0"_s.arg(stored.toString().left(40)));
    m_settings->remove(QString::fromLatin1(kSettingsKey));
}

PageZoom::~PageZoom() = default;

double PageZoom::stepFrom(double factor, int direction)
{
    const std::size_t at = nearestStep(factor);
    if (direction > 0)
        return kSteps[std::min(at + 1, kSteps.size() - 1)];
    if (direction < 0)
        return kSteps[at == 0 ? 0 : at - 1];
    return kSteps[at];
}

std::optional<double> PageZoom::storedStep(const QVariant &stored)
{
    bool isNumber = false;
    const double factor = stored.toString().trimmed().toDouble(&isNumber);
    if (!isNumber || !std::isfinite(factor) || factor < kSteps.front() - 0.001 || factor > kSteps.back() + 0.001)
        return std::nullopt;
    return kSteps[nearestStep(factor)];
}

void PageZoom::wheel(int angleDelta)
{
    if (angleDelta == 0)
        return;
    // A turn back the other way starts afresh.
    if ((angleDelta > 0) != (m_wheelRest > 0))
        m_wheelRest = 0;
    m_wheelRest += angleDelta;
    // One step per event at most: a flung wheel or a forged delta moves the
    // level as a notch does.
    if (std::abs(m_wheelRest) < kWheelNotch)
        return;
    const int direction = m_wheelRest > 0 ? +1 : -1;
    // The excess is dropped: deltas of 80 and 80 make 160, move one step and leave 0, not 40.
    m_wheelRest = 0;
    setFactor(stepFrom(m_factor, direction));
}

void PageZoom::setFactor(double factor)
{
    // At either end stepFrom returns the current step, so nothing is written or shown.
    if (qFuzzyCompare(factor, m_factor))
        return;
    m_factor = factor;
    m_settings->setValue(QString::fromLatin1(kSettingsKey), m_factor);
    m_settings->sync();
    mtLog(u"ZOOM: %1 %"_s.arg(qRound(m_factor * 100)));
    emit factorChanged();
    ShortNotice::instance().show(Lang::t(u"zoom_level"_s, AppLocale::appLanguage()).arg(qRound(m_factor * 100)));
}

} // namespace ordalis
