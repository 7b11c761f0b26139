#include "app_navigator.h"

#include "app_share_sheet.h"
#include "base/app_log.h"
#include "base/service_config.h"
#include "js_dialogs.h"

#include <QQmlEngine>

using namespace Qt::StringLiterals;

namespace ordalis {

AppNavigator::AppNavigator(QObject *parent)
    : QObject(parent), m_notWebRefusals([](const QString &line) { mtLog(line); }),
      m_limitRefusals([](const QString &line) { mtLog(line); })
{}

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

std::optional<QString> AppNavigator::pushRefusal(const QUrl &url, bool userGesture) const
{
    // A pushed page shows its own address nowhere: only web pages, never
    // data or local content made to look like one of the app's.
    if (!isWebAddress(url))
        return u"PUSH RECHAZADO (no es http/https): "_s + url.toDisplayString();
    if (m_pushedByGesture.size() >= kMaxPushedPages)
        return u"PUSH LIMITADO (maximo %1 paginas), carga en la pagina: "_s.arg(kMaxPushedPages)
               + url.toDisplayString();
    // A page that navigates itself may push one page, not a chain of them.
    if (!userGesture && !m_pushedByGesture.isEmpty() && !m_pushedByGesture.last())
        return u"PUSH LIMITADO (sin gesto del usuario), carga en la pagina: "_s + url.toDisplayString();
    return std::nullopt;
}

bool AppNavigator::admitsPush(const QUrl &url, bool userGesture) const
{
    const std::optional<QString> refused = pushRefusal(url, userGesture);
    // A page can be refused in a loop: logged once, then counted, each
    // reason on its own.
    if (refused)
        (isWebAddress(url) ? m_limitRefusals : m_notWebRefusals).write(*refused);
    return !refused;
}

bool AppNavigator::pushExplorePage(const QUrl &url, bool userGesture, std::function<void()> onSwitchNegocio,
                                   std::function<void()> onRecargarPadre)
{
    if (!admitsPush(url, userGesture))
        return false;
    const int token = ++m_lastToken;
    m_callbacks.insert(token, {std::move(onSwitchNegocio), std::move(onRecargarPadre), userGesture});
    m_pushedByGesture.append(userGesture);
    emit pushRequested(ExplorePush, url, token);
    return true;
}

bool AppNavigator::pushPerfilPage(const QUrl &url, bool userGesture, std::function<void()> onRecargarPadre)
{
    if (!admitsPush(url, userGesture))
        return false;
    const int token = ++m_lastToken;
    m_callbacks.insert(token, {{}, std::move(onRecargarPadre), userGesture});
    m_pushedByGesture.append(userGesture);
    emit pushRequested(PerfilPush, url, token);
    return true;
}

void AppNavigator::setDepth(int depth)
{
    // Pages that left the stack take their marks with them.
    const qsizetype pushed = std::max(depth - 1, 0);
    if (m_pushedByGesture.size() > pushed)
        m_pushedByGesture.resize(pushed);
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
