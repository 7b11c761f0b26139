#include "push/notification_pace.h"

#include "base/app_locale.h"
#include "base/lang.h"
#include "location/geo_log.h"

using namespace Qt::StringLiterals;

namespace ordalis {

NotificationPace::NotificationPace(Present present, QObject *parent) : QObject(parent), m_present(std::move(present))
{
    m_second.setSingleShot(true);
    m_second.setInterval(1000);
    connect(&m_second, &QTimer::timeout, this, &NotificationPace::endSecond);
}

PushNotification NotificationPace::summaryOf(int count)
{
    PushNotification summary;
    summary.title = Lang::t(u"push_avisos_nuevos"_s, AppLocale::appLanguage()).arg(count);
    return summary;
}

void NotificationPace::present(const PushNotification &notification, PresentationOptions options)
{
    if (!options.banner) {
        m_present(notification, options);
        return;
    }
    if (!m_second.isActive())
        m_second.start();
    if (!m_flooding && m_shown < kBurst) {
        ++m_shown;
        m_present(notification, options);
        return;
    }
    ++m_held;
    m_heldSound = m_heldSound || options.sound;
    if (options.badge && notification.badge)
        m_heldBadge = notification.badge;
}

void NotificationPace::endSecond()
{
    m_shown = 0;
    m_flooding = m_held > 0;
    if (m_held == 0)
        return;
    mtGeoLog(u"push: avisos mostrados como uno: %1 en 1 s"_s.arg(m_held));
    PushNotification summary = summaryOf(m_held);
    summary.badge = m_heldBadge;
    m_present(summary, {true, m_heldSound, m_heldBadge.has_value()});
    m_held = 0;
    m_heldSound = false;
    m_heldBadge.reset();
    // The next second is counted too; a quiet one ends the flood.
    m_second.start();
}

} // namespace ordalis
