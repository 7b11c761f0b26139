#pragma once

#include <QUrl>

#include <functional>

namespace ordalis {

// The app's root navigator as the tab pages see it.
class PageNavigator
{
public:
    virtual ~PageNavigator() = default;

    // False while a pushed page or a script dialog covers the tabs.
    virtual bool tabsAreTopMost() const = 0;

    // Pushes a page above the Explore tab. onRecargarPadre may be empty.
    virtual void pushExplorePage(const QUrl &url, std::function<void()> onSwitchNegocio,
                                 std::function<void()> onRecargarPadre) = 0;
    // Pushes a page above the profile tab. onRecargarPadre may be empty.
    virtual void pushPerfilPage(const QUrl &url, std::function<void()> onRecargarPadre) = 0;
};

// Shows script dialogs over the whole app.
class JsDialogPresenter
{
public:
    virtual ~JsDialogPresenter() = default;
    // enterAccepts: Enter in a prompt's field answers like OK.
    virtual void present(const struct JsDialogRequest &request, bool enterAccepts,
                         std::function<void(const struct JsDialogAnswer &)> reply) = 0;
};

} // namespace ordalis
