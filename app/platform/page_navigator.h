#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace ordalis {

// The app's root navigator as the tab pages see it.
class PageNavigator
{
public:
    virtual ~PageNavigator() = default;

    // False while a pushed page or a script dialog covers the tabs.
    virtual bool tabsAreTopMost() const = 0;

    // Why a push of url would be refused now (its log line), or nothing
    // when it would be pushed. Asks only; nothing is logged.
    virtual std::optional<QString> pushRefusal(const QUrl &url, bool userGesture) const = 0;
    // Pushes a page above the Explore tab. onRecargarPadre may be empty.
    // False when the navigator refuses (a page pushed by script alone may
    // not push another, the stack is full): the page loads it in place.
    virtual bool pushExplorePage(const QUrl &url, bool userGesture, std::function<void()> onSwitchNegocio,
                                 std::function<void()> onRecargarPadre) = 0;
    // Pushes a page above the profile tab, like pushExplorePage.
    virtual bool pushPerfilPage(const QUrl &url, bool userGesture, std::function<void()> onRecargarPadre) = 0;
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
