#include "title_gate.h"

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {
// QQuickStackView::Status.
enum StackViewStatus { Inactive = 0, Deactivating = 1, Activating = 2, Active = 3 };
} // namespace

QString routeTransitionName(RouteTransition status)
{
    switch (status) {
    case RouteTransition::Dismissed:
        return u"dismissed"_s;
    case RouteTransition::Forward:
        return u"forward"_s;
    case RouteTransition::Reverse:
        return u"reverse"_s;
    case RouteTransition::Completed:
        return u"completed"_s;
    }
    return {};
}

RouteTransition routeTransitionFromStackStatus(int stackViewStatus)
{
    switch (stackViewStatus) {
    case Activating:
        return RouteTransition::Forward;
    case Active:
        return RouteTransition::Completed;
    case Deactivating:
        return RouteTransition::Reverse;
    case Inactive:
    default:
        return RouteTransition::Dismissed;
    }
}

void TitleGate::start(RouteTransition current)
{
    if (m_ready || m_listening)
        return;
    if (current == RouteTransition::Completed) {
        // Attached after the slide-in (or pushed without one): nothing to wait for.
        m_ready = true;
        return;
    }
    m_listening = true;
}

bool TitleGate::mtOnRouteTransicionStatus(RouteTransition status)
{
    if (!m_listening)
        return false;
    m_log(u"TITLE transicion status="_s + routeTransitionName(status) + u" pendiente="_s
          + m_pending.value_or(u"null"_s));
    if (status != RouteTransition::Completed)
        return false;
    m_listening = false;
    m_ready = true;
    if (m_pending)
        m_title = *std::exchange(m_pending, std::nullopt);
    return true;
}

bool TitleGate::mtSetTitleGated(const QString &value)
{
    m_log(u"TITLE gated lista="_s + (m_ready ? u"true"_s : u"false"_s) + u" valor="_s + value);
    if (m_ready) {
        m_title = value;
        return true;
    }
    m_pending = value;
    return false;
}

} // namespace ordalis
