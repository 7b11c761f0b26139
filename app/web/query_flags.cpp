#include "query_flags.h"

#include "base/service_config.h"

#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <initializer_list>

using namespace Qt::StringLiterals;

namespace ordalis {

QString addressOf(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded);
}

namespace {

// Form decoding: '+' is a blank, then percent escapes. The replacement must
// happen on the encoded text, or an escaped "%2B" would turn into a blank.
QString formDecode(QString encoded)
{
    encoded.replace(u'+', u' ');
    return QUrl::fromPercentEncoding(encoded.toUtf8());
}

bool startsWithAny(const QString &address, std::initializer_list<QStringView> paths)
{
    const QString origin = mtServiceOrigin();
    return std::any_of(paths.begin(), paths.end(), [&](QStringView path) {
        return address.startsWith(origin) && QStringView(address).sliced(origin.size()).startsWith(path);
    });
}

bool equalsAny(const QString &address, std::initializer_list<QStringView> paths)
{
    const QString origin = mtServiceOrigin();
    return std::any_of(paths.begin(), paths.end(), [&](QStringView path) {
        return address.size() == origin.size() + path.size() && address.startsWith(origin)
               && QStringView(address).sliced(origin.size()) == path;
    });
}

bool flagEquals(const QString &address, const QString &name, QStringView expected)
{
    const std::optional<QString> value = queryFlag(address, name);
    return value && *value == expected;
}

} // namespace

std::optional<QString> queryFlag(const QString &address, const QString &name)
{
    const QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid() || !url.hasQuery())
        return std::nullopt;
    // Keep the raw pairs so that '+' and "%2B" stay distinguishable.
    const QUrlQuery query(url.query(QUrl::FullyEncoded));
    const auto items = query.queryItems(QUrl::FullyEncoded);
    for (const auto &[key, value] : items) {
        if (formDecode(key) == name)
            return formDecode(value);
    }
    return std::nullopt;
}

bool mtNoPush(const QString &address)
{
    if (flagEquals(address, u"mt_push"_s, u"0"))
        return true;
    return startsWithAny(address, {u"/perfil", u"/perfil/#encurso", u"/tablero"});
}

bool mtNoBlur(const QString &address)
{
    return startsWithAny(address, {u"/perfil/#encurso", u"/tablero", u"/"});
}

bool mtEsLinkExterno(const QString &address)
{
    if (address.startsWith("tel:"_L1))
        return true;
    const QString chatHost = mtChatLinkHost();
    if (address.startsWith(u"https://"_s + chatHost + u'/'))
        return true;
    if (address.startsWith(u"http://"_s + chatHost + u'/'))
        return true;
    return flagEquals(address, u"mt_external"_s, u"1");
}

bool mtRecargarPadreAlVolver(const QString &address)
{
    return flagEquals(address, u"mt_reload_padre"_s, u"1");
}

namespace perfil {

bool mtNoPush(const QString &address)
{
    if (flagEquals(address, u"mt_push"_s, u"0"))
        return true;
    // Whole-address equality: the same page with a query is pushed.
    return equalsAny(address,
                     {u"/perfil", u"/perfil/", u"/perfil/index.php", u"/perfil/#encurso", u"/tablero", u"/tablero/",
                      u"/tablero/#encurso", u"/tablero/index.php#encurso", u"/tablero/cuenta_switch_a_cliente.php",
                      u"/perfil/index_switch_a_user.php", u"/tablero/?logout=1", u"/tablero/index.php"});
}

bool mtNoBlur(const QString &address)
{
    return startsWithAny(address, {u"/perfil/#encurso", u"/tablero"});
}

bool mtVibracionLarga(const QString &address)
{
    return startsWithAny(address, {u"/perfil/index_switch_a_user.php", u"/tablero/cuenta_switch_a_cliente.php"});
}

QRgb mtTopColor(const QString &address, const QString &tabInterno)
{
    constexpr QRgb white = 0xFFFFFFFF;
    if (startsWithAny(address, {u"/perfil/index_switch_a_user.php"}))
        return white;
    if (startsWithAny(address, {u"/tablero/cuenta_switch_a_cliente.php"}))
        return white;
    if (!startsWithAny(address, {u"/tablero"}))
        return 0xFFF3F3F3;
    if (tabInterno == "tab_cuenta"_L1 || tabInterno == "tab_calendario"_L1 || tabInterno == "tab_servicios"_L1)
        return 0xFFFCFCFC;
    return white;
}

} // namespace perfil

} // namespace ordalis
