#pragma once

#include "page_fakes.h"

#include "pushed/route_observer.h"
#include "shell/app_navigator.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <vector>

namespace ordalis::test {

inline const QString kOrigin = QStringLiteral("https://turnos.example");

inline QString at(const QString &path)
{
    return kOrigin + path;
}

// A started pushed page of either kind, with fakes and counted callbacks.
template <typename Page>
struct PushedFixture
{
    PageFakes fakes;
    int switches = 0;
    int reloadsBelow = 0;
    std::unique_ptr<Page> page = std::make_unique<Page>();

    explicit PushedFixture(const QString &address = at(QStringLiteral("/negocio/7")),
                           bool withReloadBelow = false)
    {
        // Pages pushed above the tabs: the tab host is covered.
        fakes.navigator.topMost = false;
        AppNavigator::PushCallbacks callbacks;
        callbacks.onSwitchNegocio = [this] { ++switches; };
        if (withReloadBelow)
            callbacks.onRecargarPadre = [this] { ++reloadsBelow; };
        page->start(QUrl(address), std::move(callbacks), &fakes.view, fakes.services());
    }
};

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
