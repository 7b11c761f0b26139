#include "route_observer.h"

#include <QQmlEngine>
#include <QQuickItem>

#include <algorithm>

namespace ordalis {

namespace {

// Visual parent first: an item's QObject parent need not be the item it
// sits in.
const QObject *enclosing(const QObject *object)
{
    if (const auto *item = qobject_cast<const QQuickItem *>(object); item && item->parentItem())
        return item->parentItem();
    return object->parent();
}

bool lies(const QObject *object, const QObject *route)
{
    for (const QObject *at = object; at; at = enclosing(at)) {
        if (at == route)
            return true;
    }
    return false;
}

} // namespace

RouteObserver &RouteObserver::instance()
{
    static auto *observer = new RouteObserver;
    return *observer;
}

RouteObserver &routeObserver()
{
    return RouteObserver::instance();
}

void RouteObserver::didPush(QObject *route, QObject *previous)
{
    if (!route)
        return;
    std::erase_if(m_stack, [route](const QPointer<QObject> &r) { return r.isNull() || r == route; });
    m_stack.emplace_back(route);
    if (previous)
        notify(previous, &RouteAware::didPushNext);
}

void RouteObserver::didPop(QObject *route, QObject *previous)
{
    if (!route)
        return;
    std::erase_if(m_stack, [route](const QPointer<QObject> &r) { return r.isNull() || r == route; });
    if (previous)
        notify(previous, &RouteAware::didPopNext);
    notify(route, &RouteAware::didPop);
}

void RouteObserver::subscribe(QObject *routeOrInside, RouteAware *listener)
{
    if (!routeOrInside || !listener || isSubscribed(listener, routeOrInside))
        return;
    m_subscriptions.push_back({listener, QPointer<QObject>(routeOrInside)});
    listener->didPush();
}

void RouteObserver::unsubscribe(RouteAware *listener)
{
    std::erase_if(m_subscriptions, [listener](const Subscription &s) { return s.listener == listener; });
}

bool RouteObserver::isCovered(const QObject *routeOrInside) const
{
    const QObject *route = routeOf(routeOrInside);
    if (!route)
        return false;
    // Routes destroyed without a pop report do not count as covering.
    const auto top =
        std::find_if(m_stack.rbegin(), m_stack.rend(), [](const QPointer<QObject> &r) { return !r.isNull(); });
    return *top != route;
}

QObject *RouteObserver::routeOf(const QObject *object) const
{
    if (!object)
        return nullptr;
    for (const QPointer<QObject> &route : m_stack) {
        if (route && lies(object, route))
            return route;
    }
    return nullptr;
}

void RouteObserver::notify(const QObject *route, void (RouteAware::*event)())
{
    std::vector<Subscription> snapshot;
    std::copy_if(m_subscriptions.begin(), m_subscriptions.end(), std::back_inserter(snapshot),
                 [route](const Subscription &s) { return s.anchor && lies(s.anchor, route); });
    for (const Subscription &s : snapshot) {
        if (isSubscribed(s.listener, s.anchor))
            (s.listener->*event)();
    }
}

bool RouteObserver::isSubscribed(const RouteAware *listener, const QObject *anchor) const
{
    return std::any_of(m_subscriptions.begin(), m_subscriptions.end(),
                       [&](const Subscription &s) { return s.listener == listener && s.anchor == anchor; });
}

} // namespace ordalis
