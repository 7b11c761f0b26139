#pragma once

#include "push/push_notification.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

namespace ordalis {

// A flood of pushes (a service in a loop, a backlog delivered at once) must
// not bury the desktop: at most kBurst notifications a second are shown as
// they come; the rest of that second become one notification, "N avisos
// nuevos", and while the flood lasts every second is only counted. A
// notification that is not shown on screen (in front, without a banner) is
// not counted.
class NotificationPace : public QObject
{
    Q_OBJECT

public:
    static constexpr int kBurst = 3;

    using Present = std::function<void(const PushNotification &, PresentationOptions)>;

    explicit NotificationPace(Present present, QObject *parent = nullptr);

    void present(const PushNotification &notification, PresentationOptions options);

    // The notification that stands for `count` others (the app's language).
    static PushNotification summaryOf(int count);

private:
    void endSecond();

    Present m_present;
    QTimer m_second;
    int m_shown = 0;
    // Held back in this second: how many, and what they asked for together.
    int m_held = 0;
    bool m_heldSound = false;
    std::optional<qint64> m_heldBadge; // the latest count among them
    // The last second held some back: this one only counts.
    bool m_flooding = false;
};

} // namespace ordalis
