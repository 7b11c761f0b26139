#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace ordalis {

// Where a page's push transition stands, in the words the title log uses.
enum class RouteTransition { Dismissed, Forward, Reverse, Completed };

// "dismissed", "forward", "reverse" or "completed".
QString routeTransitionName(RouteTransition status);

// The root StackView's attached status of a page (Inactive, Deactivating,
// Activating, Active, in the StackView's own numbering) as a transition.
RouteTransition routeTransitionFromStackStatus(int stackViewStatus);

// Holds a pushed page's title back until the page has finished sliding in:
// titles read before then wait in one slot (the newest wins) and show when
// the transition completes; from then on titles show at once.
class TitleGate
{
public:
    using Log = std::function<void(const QString &)>;

    explicit TitleGate(Log log) : m_log(std::move(log)) {}

    const QString &title() const { return m_title; }
    bool ready() const { return m_ready; }
    const std::optional<QString> &pendingTitle() const { return m_pending; }

    // The page was attached to its route, whose transition stands at
    // current. Opens at once when the transition has already completed,
    // otherwise starts listening for its completion.
    void start(RouteTransition current);

    // A change of the route's transition while listening. Returns true when
    // the gate opened now (the page must redraw).
    bool mtOnRouteTransicionStatus(RouteTransition status);

    // A title read from the page. Returns true when it shows now.
    bool mtSetTitleGated(const QString &value);

private:
    Log m_log;
    QString m_title;
    std::optional<QString> m_pending;
    bool m_ready = false;
    bool m_listening = false;
};

} // namespace ordalis
