#pragma once

#include "page_fakes.h"
#include "route_stack.h"

#include "shell/app_navigator.h"
#include "shell/route_observer.h"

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

    explicit PushedFixture(const QString &address = at(QStringLiteral("/negocio/7")), bool withReloadBelow = false)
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

} // namespace ordalis::test
