#pragma once

#include "shell/route_observer.h"

#include <QObject>

#include <memory>
#include <vector>

namespace ordalis::test {

// Items standing in for the root navigator's pages: the tab host at the
// bottom, pages pushed above it. Reported to the route observer as the
// navigator does; whatever is still on the stack is popped at the end.
class RouteStack
{
public:
    RouteStack() { push(); }
    ~RouteStack()
    {
        while (m_routes.size() > 1)
            pop();
        routeObserver().didPop(m_routes.front().get(), nullptr);
    }

    // The tab host's route.
    QObject *bottom() const { return m_routes.front().get(); }

    QObject *push()
    {
        QObject *previous = m_routes.empty() ? nullptr : m_routes.back().get();
        m_routes.push_back(std::make_unique<QObject>());
        routeObserver().didPush(m_routes.back().get(), previous);
        return m_routes.back().get();
    }
    void pop()
    {
        QObject *top = m_routes.back().get();
        routeObserver().didPop(top, m_routes[m_routes.size() - 2].get());
        m_routes.pop_back();
    }

private:
    std::vector<std::unique_ptr<QObject>> m_routes;
};

} // namespace ordalis::test
