#pragma once

#include "base/qml_singleton.h"
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <vector>

class QQmlEngine;
class QJSEngine;

namespace ordalis {

// What a page hears about its route on the root navigator. Every event has
// an empty default, so a subscriber overrides only what it needs.
class RouteAware
{
public:
    virtual ~RouteAware() = default;
    // Delivered once, when the subscription starts.
    virtual void didPush() {}
    // Another page was pushed above this one.
    virtual void didPushNext() {}
    // The page above was popped; this one is visible again.
    virtual void didPopNext() {}
    // This page's route was popped.
    virtual void didPop() {}
};

// The navigator's route observer (`routeObserver`): the root StackView
// reports every push and pop here, and subscribers hear about their own
// route. A route is the StackView item of a page; a subscriber may name the
// route by any object inside that item (its controller, a child view), so
// it can subscribe before the navigator has reported the route.
class RouteObserver : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static RouteObserver &instance();
    static RouteObserver *create(QQmlEngine *, QJSEngine *) { return keptQmlSingleton(instance()); }

    // Reports from the navigator. previous is the route below (null for the
    // first route).
    Q_INVOKABLE void didPush(QObject *route, QObject *previous);
    Q_INVOKABLE void didPop(QObject *route, QObject *previous);

    // Subscribing the same listener to the same route twice has no effect;
    // the first subscription delivers didPush at once.
    void subscribe(QObject *routeOrInside, RouteAware *listener);
    void unsubscribe(RouteAware *listener);

    // True when the route is on the stack with another route above it.
    bool isCovered(const QObject *routeOrInside) const;

private:
    explicit RouteObserver(QObject *parent = nullptr) : QObject(parent) {}

    struct Subscription
    {
        RouteAware *listener;
        QPointer<QObject> anchor;
    };

    // The route on the stack that holds object, or null.
    QObject *routeOf(const QObject *object) const;
    // Calls event on every listener whose anchor lies in route. A listener
    // that unsubscribes during the walk is not called afterwards.
    void notify(const QObject *route, void (RouteAware::*event)());
    bool isSubscribed(const RouteAware *listener, const QObject *anchor) const;

    std::vector<QPointer<QObject>> m_stack;
    std::vector<Subscription> m_subscriptions;
};

// The process-wide observer the root navigator reports to.
RouteObserver &routeObserver();

} // namespace ordalis
