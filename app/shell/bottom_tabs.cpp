#include "bottom_tabs.h"

#include "avatar_state.h"
#include "base/app_locale.h"
#include "base/console.h"
#include "base/lang.h"
#include "base/service_config.h"
#include "tabs.h"

using namespace Qt::StringLiterals;

namespace ordalis {

bool tabBarHiddenFor(const QString &currentUrl, const QString &serviceOrigin)
{
    if (currentUrl.isEmpty())
        return true;
    const QString prefixes[] = {
        serviceOrigin + u"/tablero/"_s,
        serviceOrigin + u"/perfil/index_switch_a_user.php"_s,
        serviceOrigin + u"/tablero/cuenta_switch_a_cliente.php"_s,
    };
    return std::any_of(std::begin(prefixes), std::end(prefixes),
                       [&](const QString &prefix) { return currentUrl.startsWith(prefix); });
}

BottomTabs::BottomTabs(QObject *parent) : QObject(parent)
{
    copyAvatarState();
    m_avatarListener = ScopedListener<int>(avatarState().mtAvatarSignal, [this] { mtAvatarRefrescar(); });
    if (m_avatarUrl)
        consoleWrite(u"[MT TAB] Avatar web: "_s + *m_avatarUrl);
    else
        consoleWrite(u"[MT TAB] Avatar assets: "_s + QString::fromUtf16(kDefaultPicture));
}

BottomTabs::~BottomTabs() = default;

void BottomTabs::setHost(Tabs *host)
{
    if (m_host == host)
        return;
    disconnect(m_hostConnection);
    m_host = host;
    if (m_host) {
        m_hostConnection = connect(m_host, &Tabs::redrawn, this, &BottomTabs::redrawFromHost);
        redrawFromHost();
    }
    emit hostChanged();
}

void BottomTabs::redrawFromHost()
{
    if (m_host)
        redraw(m_host->selectedIndex(), m_host->currentUrl());
}

void BottomTabs::tap(int index)
{
    if (m_host)
        m_host->onTabTap(index);
}

void BottomTabs::copyAvatarState()
{
    const AvatarState &state = avatarState();
    if (m_avatarUrl != state.mtAvatarUrl)
        m_pictureFailed = false;
    m_avatarUrl = state.mtAvatarUrl;
    m_sesionActiva = state.mtSesionActiva;
}

void BottomTabs::mtAvatarRefrescar()
{
    copyAvatarState();
    redraw(m_currentIndex, m_currentUrl);
}

void BottomTabs::redraw(int currentIndex, const QString &currentUrl)
{
    m_currentIndex = currentIndex;
    m_currentUrl = currentUrl;
    const AvatarState &state = avatarState();
    if (m_avatarUrl != state.mtAvatarUrl || m_sesionActiva != state.mtSesionActiva)
        copyAvatarState();

    consoleWrite(u"[MT TAB BUILD] currentUrl=\""_s + currentUrl + u"\""_s);
    m_shown = !tabBarHiddenFor(currentUrl, mtServiceOrigin());
    if (m_shown) {
        const QString code = AppLocale::appLanguage();
        consoleWrite(u"[MT TAB] locale detectado: "_s + code);
        m_exploreLabel = Lang::t(u"tab_explore"_s, code);
        m_profileLabel = Lang::t(m_sesionActiva ? u"tab_profile_sesion"_s : u"tab_profile"_s, code);
    }
    emit changed();
}

BottomTabs::AvatarContent BottomTabs::avatarContent() const
{
    if (m_avatarUrl && !m_pictureFailed)
        return AvatarContent::Picture;
    if (m_sesionActiva && !avatarState().mtAvatarInicial.isEmpty())
        return AvatarContent::InitialBox;
    return AvatarContent::DefaultPicture;
}

QUrl BottomTabs::avatarUrl() const
{
    return m_avatarUrl ? QUrl(*m_avatarUrl) : QUrl();
}

QString BottomTabs::avatarInicial() const
{
    return avatarState().mtAvatarInicial;
}

QColor BottomTabs::initialColor() const
{
    return QColor::fromRgba(mtAvatarColorFromText(avatarState().mtAvatarColor));
}

bool BottomTabs::hayTurnos() const
{
    return avatarState().mtHayTurnos;
}

void BottomTabs::setPictureFailed(bool failed)
{
    if (m_pictureFailed == failed)
        return;
    m_pictureFailed = failed;
    emit changed();
}

} // namespace ordalis
