#include "app_navigator.h"

#include "app_share_sheet.h"
#include "js_dialogs.h"

#include <QQmlEngine>

namespace ordalis {

AppNavigator &AppNavigator::instance()
{
    static auto *navigator = new AppNavigator;
    return *navigator;
}

bool AppNavigator::tabsAreTopMost() const
{
    // A script dialog or the share sheet covers the tabs like a page does.
    return m_depth <= 1 && !JsDialogs::instance().isOpen() && !AppShareSheet::instance().isOpen();
}

void AppNavigator::pushExplorePage(const QUrl &url, std::function<void()> onSwitchNegocio,
                                   std::function<void()> onRecargarPadre)
{
    const int token = ++m_lastToken;
    m_callbacks.insert(token, {std::move(onSwitchNegocio), std::move(onRecargarPadre)});
    emit pushRequested(ExplorePush, url, token);
}

void AppNavigator::pushPerfilPage(const QUrl &url, std::function<void()> onRecargarPadre)
{
    const int token = ++m_lastToken;
    m_callbacks.insert(token, {{}, std::move(onRecargarPadre)});
    emit pushRequested(PerfilPush, url, token);
}

void AppNavigator::setDepth(int depth)
{
    if (depth == m_depth)
        return;
    m_depth = depth;
    emit depthChanged();
}

AppNavigator::PushCallbacks AppNavigator::takeCallbacks(int token)
{
    return m_callbacks.take(token);
}

} // namespace ordalis
