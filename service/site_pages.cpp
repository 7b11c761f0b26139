/*
 * Turns a decoded request into an HTML page, a redirect or a picture for a booking site. A request
 * enters at handle, which first resolves the session cookie to a visitor and then picks a handler
 * by path, directly or through a helper per section. Handlers fill a PageContent, build repeated
 * parts with fragment, and finish in page, which renders the whole. Sign-in, sign-out, booking and
 * cancelling change the session store; the mode and news state live only in cookies. An empty
 * optional from handle means that no route matched, which differs from a rendered not-found page.
 */
#include "site_pages.h"

#include "http_cookies.h"

#include <QLocale>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;
using Status = HttpReply::Status;

namespace {

// Holds the session id, the key into the session store. Changing the name signs out users whose
// browsers still send the old one.
const QByteArray sessionCookie = QByteArrayLiteral("mt_sid");
// Holds "negocio" or "cliente", written by the two switch routes and the board and read back on
// the home page.
const QByteArray modeCookie = QByteArrayLiteral("mt_modo");
// Set to "vistas" once the news page has been opened; the home page then hides its marker for
// unread news.
const QByteArray newsCookie = QByteArrayLiteral("mt_novedades");

constexpr int sessionMaxAge = 30 * 24 * 3600; // survives an app restart
// One year in seconds, 31,536,000. The news cookie uses the same lifetime.
constexpr int modeMaxAge = 365 * 24 * 3600;

// The business whose board /tablero/ shows.
const QString boardBusinessSlug = u"la-esquina"_s;
// Stands in on the board when nobody is signed in.
const QString demoBusinessPhone = u"+34600000000"_s;

// Dot colours of the status element; the shell classifies them by these texts.
const QString green = u"rgb(46, 204, 113)"_s;
// The notation differs between the colours, hex here and rgb() for the other two, and has to stay
// as written because the texts themselves are compared.
const QString amber = u"#b45309"_s;
const QString red = u"rgb(229, 57, 53)"_s;

// Serves both as the choices in the booking form and as the list that a posted time is checked
// against, so a text edited here changes both together. The first one is ticked by default.
const QStringList timeSlots = {u"Hoy 17:30"_s, u"Hoy 18:15"_s, u"Mañana 09:30"_s, u"Mañana 11:00"_s, u"Mañana 16:45"_s};

// One line of the board's agenda, also shown alone on its own detail page.
struct AgendaEntry
{
    // Matched against ?id= in tableroTurno. Ids have to stay above 0, because a missing or
    // non-numeric id parses as 0 and must find nothing.
    int id;
    QString hora;
    QString cliente;
    QString servicio;
    QString estado;
    QString color;
};

// The list is built once, on the first call, and shared by the board and the detail page, so a
// row's id leads to the same entry in both.
const QList<AgendaEntry> &agendaHoy()
{
    static const QList<AgendaEntry> agenda = {
        {1, u"09:30"_s, u"Lucía Romero"_s, u"Corte y peinado"_s, u"Confirmado"_s, green},
        {2, u"11:00"_s, u"Javier Núñez"_s, u"Color"_s, u"Pendiente"_s, amber},
        {3, u"12:30"_s, u"María José Ibáñez"_s, u"Mechas"_s, u"Cancelado"_s, red},
        {4, u"17:00"_s, u"Sofía Peña"_s, u"Corte y peinado"_s, u"Confirmado"_s, green},
    };
    return agenda;
}

// A sample review; estrellas is the number of stars to print, so it must not be negative.
struct Review
{
    QString autor;
    int estrellas;
    QString texto;
};

// The same reviews appear for every business.
const QList<Review> reviews = {
    {u"Carmen"_s, 5, u"Puntuales y muy amables. Repetiré seguro."_s},
    {u"Diego"_s, 4, u"Buen trabajo, aunque tuve que esperar unos minutos."_s},
    {u"Inés"_s, 5, u"Reservar desde el móvil fue facilísimo."_s},
};

// HTTP requires a 405 answer to name the accepted methods in an Allow header, so the caller has to
// supply them.
HttpReply methodNotAllowed(const QByteArray &allow)
{
    HttpReply reply = HttpReply::plainText(QByteArrayLiteral("Método no permitido"), Status::MethodNotAllowed);
    return reply.withHeader(QByteArrayLiteral("Allow"), allow);
}

// Runs the handler only for GET and HEAD and answers 405 otherwise. The handler is called before
// this returns, so lambdas may capture the request and the visitor by reference.
template <typename Handler>
HttpReply onRead(const RequestInfo &request, Handler &&handler)
{
    if (!request.isRead())
        return methodNotAllowed(QByteArrayLiteral("GET, HEAD"));
    return handler();
}

// HttpOnly by default, which keeps page scripts from reading the cookie. A maxAge of 0 with an
// empty value tells the browser to drop it.
QByteArray setCookieHeader(const QByteArray &name, const QByteArray &value, int maxAge,
                           HttpCookies::Visibility visibility = HttpCookies::Visibility::HttpOnly)
{
    return HttpCookies::setCookie(name, value, maxAge, visibility);
}

// Adds the mode cookie to a finished reply, be it a redirect or a page.
HttpReply withMode(HttpReply reply, const QByteArray &mode)
{
    return reply.withHeader(QByteArrayLiteral("Set-Cookie"), setCookieHeader(modeCookie, mode, modeMaxAge));
}

// The status line that a pushed page's top bar shows; only one element per
// page may carry the id the shell reads.
enum class StatusMarkup { ForTopBar, InPage };

// Text and colour are escaped here because the result is markup that callers insert with setHtml.
// The default form carries the id, so it may be used once per page; lists of cards need InPage.
QString statusHtml(const QString &text, const QString &color, StatusMarkup markup = StatusMarkup::ForTopBar)
{
    const QString id = markup == StatusMarkup::ForTopBar ? u" id=\"mtEstadoWrap\""_s : QString();
    return u"<div"_s + id + u" class=\"estado\"><span class=\"ig-dot\" style=\"background: "_s + htmlEscaped(color)
           + u"\"></span> "_s + htmlEscaped(text) + u"</div>"_s;
}

QString openingStatusHtml(OpeningState state, StatusMarkup markup = StatusMarkup::ForTopBar)
{
    // NotShown yields an empty string, which leaves the status out of the page. There is no
    // default branch, so a compiler can warn when a new state is added without a case.
    switch (state) {
    case OpeningState::Open:
        return statusHtml(u"Abierto"_s, green, markup);
    case OpeningState::ClosingSoon:
        return statusHtml(u"Cierra pronto"_s, amber, markup);
    case OpeningState::Closed:
        return statusHtml(u"Cerrado"_s, red, markup);
    case OpeningState::NotShown:
        break;
    }
    return {};
}

// The board's line after "Enviar notificación de prueba" (?push=...).
QString testNotificationStatus(const QString &push)
{
    // Only known values produce a text; the query value itself is never shown. For other values
    // the result is empty, which tablero takes as the sign to hide the line.
    if (push == u"enviada")
        return u"Notificación de prueba enviada"_s;
    if (push == u"sin-endpoint")
        return u"Ningún dispositivo registrado para notificaciones"_s;
    if (push == u"error")
        return u"No se pudo enviar la notificación"_s;
    return {};
}

QString priceText(int euros)
{
    // A price of 0 reads "Gratis", while 15 gives "15 €".
    return euros == 0 ? u"Gratis"_s : QString::number(euros) + u" €"_s;
}

QString ratingText(double rating)
{
    // The Spanish locale writes a decimal comma whatever the system's locale is: 4.8 becomes
    // "4,8".
    return QLocale(QLocale::Spanish, QLocale::Spain).toString(rating, 'f', 1);
}

QString turnosText(qsizetype count)
{
    // Only 1 takes the singular, so an empty list reads "Tienes 0 turnos".
    return count == 1 ? u"Tienes 1 turno"_s : u"Tienes %1 turnos"_s.arg(count);
}

// "+34 600-000-001" -> "+34600000001"; nothing when it is not a phone number.
std::optional<QString> normalizedPhone(const QString &typed)
{
    QString phone;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar c = typed.at(i);
        // isDigit also accepts digits of other scripts; the limit of 128 keeps the result to ASCII
        // 0-9.
        if (c.isDigit() && c.unicode() < 128)
            phone += c;
        else if (c == u'+' && phone.isEmpty())
            phone += c;
        else if (!(c == u' ' || c == u'-' || c == u'.' || c == u'(' || c == u')'))
            return std::nullopt;
    }
    // The plus is not counted: "+34600000001" has 12 characters and 11 digits. Empty input, or
    // input of separators alone, gives 0 digits and is rejected by the range check.
    const qsizetype digits = phone.size() - (phone.startsWith(u'+') ? 1 : 0);
    if (digits < 6 || digits > 15)
        return std::nullopt;
    return phone;
}

// Decides at sign-in whether the user gets a picture: a number ending in 1 does, one ending in 2
// is shown by an initial instead.
bool endsInOddDigit(const QString &phone)
{
    return !phone.isEmpty() && phone.back().isDigit() && phone.back().digitValue() % 2 == 1;
}

QString initialOf(const QString &name)
{
    if (name.isEmpty())
        return {};
    // A character outside the 16-bit range takes two QChars; cutting after the first would leave
    // half a character. The size check covers a lone high surrogate at the end.
    const qsizetype length = name.front().isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(length).toUpper();
}

// Stable across runs (qHash is seeded per process).
QString colorFor(const QString &name)
{
    static const std::array palette = {u"#1E88E5"_s, u"#E53935"_s, u"#43A047"_s,
                                       u"#8E24AA"_s, u"#FB8C00"_s, u"#00897B"_s};
    // Adds up the code units of the lower-case name, so case does not change the colour. "Ana"
    // gives 97 + 110 + 97 = 304, and 304 % 6 = 4 picks the fifth colour, #FB8C00.
    uint sum = 0;
    for (QChar c : name.toLower())
        sum += c.unicode();
    return palette.at(sum % palette.size());
}

// Maps an id to 1, 2 or 3, the number in the picture's file name. "a1" gives 97 + 49 = 146, and
// 146 % 3 + 1 = 3. The same id leads to the same picture each time, which lets avatar allow
// caching.
int avatarVariant(const QString &avatarId)
{
    uint sum = 0;
    for (QChar c : avatarId)
        sum += c.unicode();
    return int(sum % 3) + 1;
}

// Every sign-in starts with these two bookings, so a new session is never without an entry until
// the user cancels them.
QList<Booking> demoBookings()
{
    return {{u"barberia-sur"_s, u"Barbería Sur"_s, u"Corte clásico"_s, u"Jueves 10:30"_s},
            {u"clinica-norte"_s, u"Clínica Dental Norte"_s, u"Revisión"_s, u"Lunes 09:00"_s}};
}

// n made-up appointments for /turnos/?n=N.
QList<Booking> generatedBookings(int n)
{
    static const QStringList days = {u"Lunes"_s, u"Martes"_s, u"Miércoles"_s, u"Jueves"_s, u"Viernes"_s};
    QList<Booking> list;
    const QList<Business> &businesses = BusinessCatalog::all();
    // The lists are walked round by remainder, with hours from 9 to 17: i = 6 gives "Martes
    // 15:00". This needs a non-empty catalogue and at least one service in each business reached,
    // since a remainder by 0 is undefined. With n = 0 the loop does not run.
    for (int i = 0; i < n; ++i) {
        const Business &b = businesses.at(i % businesses.size());
        const ServiceOffer &s = b.servicios.at(i % b.servicios.size());
        list.append({b.slug, b.nombre, s.nombre, u"%1 %2:00"_s.arg(days.at(i % days.size())).arg(9 + i % 9)});
    }
    return list;
}

// Empty parts are kept, so a trailing slash adds an empty last segment: "la-esquina/" gives two
// parts. The routes compare the number of parts, so that address does not count as "la-esquina".
// Even empty input gives one part.
QStringList pathSegments(QStringView rest)
{
    QStringList segments;
    for (QStringView part : rest.split(u'/'))
        segments.append(part.toString());
    return segments;
}

} // namespace

SitePages::SitePages(const AssetSource &assets) : m_assets(assets), m_renderer(assets)
{}

// Tells three cases apart: no cookie, a live session, and a cookie whose session is gone, as after
// a restart. sessionId is filled only for a live session, so login and logout can take a non-empty
// one as something to remove.
SitePages::Visitor SitePages::visitorOf(const RequestInfo &request) const
{
    Visitor visitor;
    const QByteArray id = request.cookies.value(sessionCookie);
    if (id.isEmpty())
        return visitor;
    visitor.session = m_sessions.find(id);
    if (visitor.session)
        visitor.sessionId = id;
    else
        visitor.staleCookie = true;
    return visitor;
}

std::optional<HttpReply> SitePages::handle(const RequestInfo &request)
{
    const QString &path = request.path;
    // Resolved once, before any handler runs. Handlers that change the store still see the session
    // as it was when the request came in.
    const Visitor visitor = visitorOf(request);

    std::optional<HttpReply> reply;
    // The exact names come first because the prefix tests further down need the trailing slash.
    // The target is built from the path alone, so a query is not carried over.
    if (path == u"/perfil" || path == u"/tablero" || path == u"/turnos")
        reply = HttpReply::movedPermanently((path + u'/').toUtf8());
    else if (path == u"/")
        reply = onRead(request, [&] { return inicio(request, visitor); });
    else if (path == u"/turnos/")
        reply = onRead(request, [&] { return turnos(request, visitor); });
    else if (path == u"/novedades")
        reply = onRead(request, [&] { return novedades(); });
    else if (path == u"/ayuda")
        reply = onRead(request, [&] { return ayuda(); });
    else if (path.startsWith(u"/perfil/"))
        reply = handlePerfil(request, visitor);
    else if (path.startsWith(u"/tablero/"))
        reply = handleTablero(request, visitor);
    else if (path.startsWith(u"/negocio/"))
        reply = handleNegocio(request, visitor);

    // A browser that sends a dead session id is told to drop it, whatever page it asked for.
    // Unmatched paths have no reply to attach this to.
    if (reply && visitor.staleCookie) {
        const bool setsSession =
            std::any_of(reply->headers.cbegin(), reply->headers.cend(),
                        [](const HttpReply::Header &h) { return h.second.startsWith(sessionCookie + '='); });
        // A login answered in this request already sets a new id under the same name. A second
        // Set-Cookie that expires it would sign the user out again at once, so it is left out;
        // logout has its own expiring one.
        if (!setsSession) {
            reply->withHeader(QByteArrayLiteral("Set-Cookie"), setCookieHeader(sessionCookie, {}, 0));
        }
    }
    return reply;
}

std::optional<HttpReply> SitePages::handlePerfil(const RequestInfo &request, const Visitor &visitor)
{
    const QString &path = request.path;
    if (path == u"/perfil/" || path == u"/perfil/index.php")
        return onRead(request, [&] { return perfil(visitor); });
    // The sign-in form is part of the profile page, so reading this address, for instance by
    // typing it in, leads there; only a POST signs in.
    if (path == u"/perfil/login") {
        if (request.isPost())
            return login(request, visitor);
        return onRead(request, [] { return HttpReply::seeOther("/perfil/"); });
    }
    if (path == u"/perfil/logout")
        return onRead(request, [&] { return logout(visitor); });
    if (path == u"/perfil/turnos.php") {
        if (request.isPost())
            return cancelarTurno(request, visitor);
        return onRead(request, [&] { return perfilTurnos(visitor); });
    }
    // Changes to business mode: the cookie is stored along with the redirect, so it is already
    // sent when the board is requested.
    if (path == u"/perfil/index_switch_a_user.php") {
        return onRead(request, [] { return withMode(HttpReply::seeOther("/tablero/"), "negocio"); });
    }
    if (path == u"/perfil/avatar.jpg") {
        // A missing picture gives the rendered not-found page with status 404, not an empty
        // optional, because the route itself did match.
        return onRead(request, [&] {
            const std::optional<QByteArray> jpeg = m_assets.read(u"static/img/avatar.jpg");
            return jpeg ? HttpReply::binary("image/jpeg", *jpeg) : notFound();
        });
    }
    if (path.startsWith(u"/perfil/avatar/"))
        return onRead(request, [&] { return avatar(path.mid(qsizetype(15))); });
    return std::nullopt;
}

std::optional<HttpReply> SitePages::handleTablero(const RequestInfo &request, const Visitor &visitor)
{
    const QString &path = request.path;
    if (path == u"/tablero/" || path == u"/tablero/index.php") {
        return onRead(request, [&] {
            // Rendered here, not redirected: the profile tab loads this exact
            // address in place but would push a redirect target.
            if (request.queryValue(u"logout"_s) == u"1")
                return logout(visitor);
            return tablero(request, visitor);
        });
    }
    // The counterpart of the switch in handlePerfil: sets client mode and returns to the profile.
    if (path == u"/tablero/cuenta_switch_a_cliente.php") {
        return onRead(request, [] { return withMode(HttpReply::seeOther("/perfil/"), "cliente"); });
    }
    if (path == u"/tablero/turno.php")
        return onRead(request, [&] { return tableroTurno(request); });
    if (path == u"/tablero/servicios.php")
        return onRead(request, [&] { return tableroServicios(); });
    return std::nullopt;
}

std::optional<HttpReply> SitePages::handleNegocio(const RequestInfo &request, const Visitor &visitor)
{
    // "/negocio/" has 9 characters, so "/negocio/la-esquina/equipo/x" is split into "la-esquina",
    // "equipo" and "x".
    const QStringList parts = pathSegments(QStringView(request.path).mid(9)); // after "/negocio/"
    const Business *business = BusinessCatalog::find(parts.value(0));
    if (!business)
        return std::nullopt;

    // value gives an empty string when there is no second part, so an address with only a business
    // needs no bounds check.
    const QString section = parts.value(1);
    if (parts.size() == 1)
        return onRead(request, [&] { return negocio(*business); });
    if (parts.size() == 2 && section == u"portada")
        return onRead(request, [&] { return portada(*business); });
    if (parts.size() == 2 && section == u"equipo")
        return onRead(request, [&] { return equipo(*business); });
    // The member is looked up before the method is checked, so an unknown member is an unmatched
    // route for every method.
    if (parts.size() == 3 && section == u"equipo") {
        const TeamMember *member = BusinessCatalog::findMember(*business, parts.at(2));
        if (!member)
            return std::nullopt;
        return onRead(request, [&] { return miembro(*business, *member); });
    }
    if (parts.size() == 2 && section == u"resenas")
        return onRead(request, [&] { return resenas(*business); });
    if (parts.size() == 2 && section == u"reservar") {
        if (request.isPost())
            return reservar(request, *business, visitor);
        // A missing or non-numeric servicio parses as 0, which ticks the first service in the
        // form.
        return onRead(request, [&] {
            return reservarForm(*business, visitor, request.queryValue(u"servicio"_s).toInt(), {}, Status::Ok);
        });
    }
    if (parts.size() == 2 && section == u"reservado")
        return onRead(request, [&] { return reservado(*business, visitor); });
    return std::nullopt;
}

// The last step of the page handlers. When rendering fails the client gets a plain 500 in place of
// the status asked for.
HttpReply SitePages::page(const PageContent &content, Status status) const
{
    const std::optional<QByteArray> html = m_renderer.renderPage(content);
    if (!html)
        return HttpReply::plainText("Error interno", Status::InternalServerError);
    HttpReply reply = HttpReply::html(*html, status);
    // Pages depend on the session; the web view must ask again every time.
    return reply.withHeader("Cache-Control", "no-store");
}

// A part that cannot be rendered becomes an empty string: the page is still served, with a gap
// where the part belongs.
QString SitePages::fragment(const QString &templateName, const TemplateValues &values) const
{
    return m_renderer.renderFragment(u"partes/"_s + templateName, values).value_or(QString());
}

// indice is the position in the list passed in. For cancelable entries that must be the session's
// own list in its stored order, because cancelarTurno hands the number back to the store as the
// booking to remove.
QString SitePages::bookingList(const QList<Booking> &turnos, bool cancelable) const
{
    QString html;
    for (qsizetype i = 0; i < turnos.size(); ++i) {
        const Booking &b = turnos.at(i);
        TemplateValues v;
        v.set(u"negocio"_s, b.negocioNombre)
            .set(u"slug"_s, b.negocioSlug)
            .set(u"servicio"_s, b.servicio)
            .set(u"cuando"_s, b.cuando)
            .set(u"indice"_s, int(i));
        html += fragment(cancelable ? u"turno_cancelable.html"_s : u"turno.html"_s, v);
    }
    return html;
}

// For routes that matched but whose item does not exist, such as an unknown agenda id.
HttpReply SitePages::notFound() const
{
    PageContent content;
    content.documentTitle = u"Página no encontrada"_s;
    content.pageId = u"pagina"_s;
    content.bodyTemplate = u"no_encontrado.html"_s;
    return page(content, Status::NotFound);
}

HttpReply SitePages::inicio(const RequestInfo &request, const Visitor &visitor) const
{
    const QString categoria = request.queryValue(u"categoria"_s);
    // Trims the ends and joins runs of whitespace, so a search of blanks alone is empty and
    // filters nothing.
    const QString busqueda = request.queryValue(u"q"_s).simplified();

    QString chips;
    QStringList seen;
    // Adds one category link. An empty slug stands for all businesses and leads to the address
    // without a category; it is marked active when the request names none, as both are then empty.
    const auto chip = [&](const QString &label, const QString &slug) {
        TemplateValues v;
        v.set(u"texto"_s, label)
            .set(u"href"_s, slug.isEmpty() ? u"/?mt_push=0"_s : u"/?categoria=%1&mt_push=0"_s.arg(slug))
            .set(u"activo"_s, slug == categoria ? u"chip-activo"_s : QString());
        chips += fragment(u"chip.html"_s, v);
    };
    chip(u"Todos"_s, {});
    for (const Business &b : BusinessCatalog::all()) {
        if (!seen.contains(b.categoriaSlug)) {
            seen.append(b.categoriaSlug);
            chip(b.categoria, b.categoriaSlug);
        }
    }

    QString cards;
    int shown = 0;
    for (const Business &b : BusinessCatalog::all()) {
        // Category and search text both have to match. The category slug is compared exactly,
        // while the text may occur in the name, the category or the description, in upper or lower
        // case.
        if (!categoria.isEmpty() && b.categoriaSlug != categoria)
            continue;
        if (!busqueda.isEmpty() && !b.nombre.contains(busqueda, Qt::CaseInsensitive)
            && !b.categoria.contains(busqueda, Qt::CaseInsensitive)
            && !b.descripcion.contains(busqueda, Qt::CaseInsensitive))
            continue;
        TemplateValues v;
        // QString::number writes a decimal point in any locale, so the coordinates stay
        // machine-readable, unlike the rating. The status uses the InPage form because a page with
        // several cards would otherwise repeat the id.
        v.set(u"slug"_s, b.slug)
            .set(u"nombre"_s, b.nombre)
            .set(u"categoria"_s, b.categoria)
            .set(u"direccion"_s, b.direccion)
            .set(u"valoracion"_s, ratingText(b.valoracion))
            .set(u"resenas"_s, b.resenas)
            .set(u"desde"_s, b.colorDesde)
            .set(u"hasta"_s, b.colorHasta)
            .set(u"inicial"_s, initialOf(b.nombre))
            .set(u"latitud"_s, QString::number(b.latitud, 'f', 5))
            .set(u"longitud"_s, QString::number(b.longitud, 'f', 5))
            .setHtml(u"estado"_s, openingStatusHtml(b.estado, StatusMarkup::InPage));
        cards += fragment(u"tarjeta_negocio.html"_s, v);
        ++shown;
    }
    if (shown == 0)
        cards = fragment(u"sin_resultados.html"_s, {});

    // A guest counts as having no bookings, which also hides the bookings element further down.
    const qsizetype count = visitor.session ? visitor.session->turnos.size() : 0;
    const bool newsSeen = request.cookies.value(newsCookie) == "vistas";

    PageContent content;
    content.documentTitle = u"Ordalis · Reserva tu turno"_s;
    // A missing cookie or an unfamiliar value counts as client mode.
    const bool negocio = request.cookies.value(modeCookie) == "negocio";
    content.metas = {{u"app-ultimo-modo"_s, negocio ? u"negocio"_s : u"cliente"_s}};
    content.pageId = u"inicio"_s;
    content.data = {{u"turnos"_s, QString::number(count)}};
    content.bodyTemplate = u"inicio.html"_s;
    content.values.set(u"saludo"_s, visitor.session ? u"Hola, %1"_s.arg(visitor.session->nombre) : u"Hola"_s)
        .set(u"sesion"_s, visitor.session ? u"1"_s : u"0"_s)
        .set(u"busqueda"_s, busqueda)
        .setHtml(u"chips"_s, chips)
        .setHtml(u"tarjetas"_s, cards)
        .set(u"textoTurnos"_s, turnosText(count))
        .setHtml(u"ocultarTurnos"_s, count > 0 ? QString() : u"hidden"_s)
        .setHtml(u"novedadesNuevas"_s, newsSeen ? u"hidden"_s : QString());
    return page(content);
}

HttpReply SitePages::turnos(const RequestInfo &request, const Visitor &visitor) const
{
    QList<Booking> list;
    QString reported;
    if (request.query.hasQueryItem(u"n"_s)) {
        // Whatever n says is passed on as is: the shell must cope with
        // negative or non-numeric counts.
        reported = request.queryValue(u"n"_s).left(20);
        // The list is limited to 0 to 20 entries while the reported text keeps its value: n=50
        // reports "50" with 20 rows, and n=-3 or n=abc is reported unchanged with none.
        list = generatedBookings(std::clamp(reported.toInt(), 0, 20));
    } else {
        list = visitor.session ? visitor.session->turnos : QList<Booking>();
        reported = QString::number(list.size());
    }

    PageContent content;
    content.documentTitle = u"Mis turnos"_s;
    content.pageId = u"turnos"_s;
    content.data = {{u"turnos"_s, reported}};
    content.bodyTemplate = u"turnos.html"_s;
    // The summary counts the rows really listed, so with ?n= it can differ from the number in the
    // page data.
    content.values.set(u"resumen"_s, turnosText(list.size()))
        .setHtml(u"lista"_s, list.isEmpty() ? fragment(u"sin_turnos.html"_s, {}) : bookingList(list, false));
    return page(content);
}

HttpReply SitePages::novedades() const
{
    PageContent content;
    content.documentTitle = u"Novedades · Ordalis"_s;
    content.metas = {{u"app-title"_s, u"Novedades"_s}};
    content.pageId = u"pagina"_s;
    content.bodyTemplate = u"novedades.html"_s;
    HttpReply reply = page(content);
    // Opening the page is what marks the news as seen.
    return reply.withHeader("Set-Cookie", setCookieHeader(newsCookie, "vistas", modeMaxAge));
}

HttpReply SitePages::ayuda() const
{
    PageContent content;
    content.documentTitle = u"Ayuda · Ordalis"_s;
    content.pageId = u"pagina"_s;
    content.bodyTemplate = u"ayuda.html"_s;
    return page(content);
}

HttpReply SitePages::perfil(const Visitor &visitor) const
{
    // The same address serves guests, who get the sign-in form with no error and empty fields.
    if (!visitor.session)
        return perfilInvitado({}, {}, Status::Ok);

    const Session &s = *visitor.session;
    QString avatarHtml;
    // The markup is put together here and inserted unescaped, so each value is escaped first. In
    // the branch without a picture, both %1 take the colour and %2 the initial.
    if (!s.avatarId.isEmpty()) {
        avatarHtml = u"<img class=\"avatar avatar-foto\" src=\"/perfil/avatar/%1.png\" "
                     "alt=\"Foto de perfil\" width=\"72\" height=\"72\">"_s.arg(htmlEscaped(s.avatarId));
    } else {
        const QString color = htmlEscaped(colorFor(s.nombre));
        avatarHtml = u"<span class=\"avatar mtAvatarInicial\" data-color=\"%1\" "
                     "style=\"--avatar: %1\">%2</span>"_s.arg(color, htmlEscaped(initialOf(s.nombre)));
    }

    TemplateValues encurso;
    if (!s.turnos.isEmpty()) {
        // The first booking in stored order is shown, not the earliest by time: cuando is plain
        // text and new bookings go to the end of the list.
        const Booking &next = s.turnos.constFirst();
        encurso.set(u"negocio"_s, next.negocioNombre)
            .set(u"slug"_s, next.negocioSlug)
            .set(u"servicio"_s, next.servicio)
            .set(u"cuando"_s, next.cuando);
    }

    PageContent content;
    content.documentTitle = u"Mi perfil"_s;
    content.pageId = u"perfil"_s;
    content.data = {
        {u"session"_s, u"1"_s}, {u"turnos"_s, QString::number(s.turnos.size())}, {u"telefono"_s, s.telefono}};
    content.bodyTemplate = u"perfil.html"_s;
    content.values.set(u"nombre"_s, s.nombre)
        .set(u"telefono"_s, s.telefono)
        .setHtml(u"avatar"_s, avatarHtml)
        .set(u"cantidad"_s, int(s.turnos.size()))
        .setHtml(u"encurso"_s,
                 s.turnos.isEmpty() ? fragment(u"sin_turnos.html"_s, {}) : fragment(u"turno.html"_s, encurso));
    return page(content);
}

// Used for the first visit and for a rejected sign-in. In the second case the typed values are
// filled in again, so the user corrects them instead of starting over.
HttpReply SitePages::perfilInvitado(const QString &error, const FormFields &typed, Status status) const
{
    PageContent content;
    content.documentTitle = u"Accede a tu cuenta"_s;
    content.pageId = u"perfil"_s;
    content.data = {{u"session"_s, u"0"_s}, {u"turnos"_s, u"0"_s}};
    content.bodyTemplate = u"perfil_invitado.html"_s;
    content.values
        .setHtml(u"error"_s, error.isEmpty()
                                 ? QString()
                                 : u"<p class=\"aviso aviso-error\" role=\"alert\">"_s + htmlEscaped(error) + u"</p>"_s)
        .set(u"telefono"_s, typed.value(u"telefono"))
        .set(u"nombre"_s, typed.value(u"nombre"));
    return page(content, status);
}

HttpReply SitePages::login(const RequestInfo &request, const Visitor &visitor)
{
    // Both fields are checked before the store is touched, so a rejected form leaves an existing
    // session as it was.
    const std::optional<QString> phone = normalizedPhone(request.form.value(u"telefono"));
    const QString name = request.form.value(u"nombre").simplified();
    if (!phone) {
        return perfilInvitado(u"Escribe un número de teléfono válido (de 6 a 15 cifras)."_s, request.form,
                              Status::UnprocessableEntity);
    }
    // The limit counts UTF-16 units, so a character outside the 16-bit range uses two of the 40.
    if (name.isEmpty() || name.size() > 40) {
        return perfilInvitado(u"Escribe tu nombre (hasta 40 letras)."_s, request.form, Status::UnprocessableEntity);
    }

    // A sign-in always starts a new session id, even over an existing one.
    if (!visitor.sessionId.isEmpty())
        m_sessions.remove(visitor.sessionId);
    // Fields in order: name, phone, picture id, bookings. Bookings from a session removed above
    // are not carried over.
    Session session{name, *phone, {}, demoBookings()};
    // 8 random bytes give a 16-character id. It is drawn anew for each sign-in and says nothing
    // about the phone number.
    if (endsInOddDigit(*phone))
        session.avatarId = QString::fromLatin1(SessionStore::randomHexId(8));
    const QByteArray id = m_sessions.create(std::move(session));

    // The 303 makes the browser fetch the profile with GET, so reloading it does not send the form
    // again.
    HttpReply reply = HttpReply::seeOther("/perfil/");
    return reply.withHeader("Set-Cookie", setCookieHeader(sessionCookie, id, sessionMaxAge));
}

// Also reached through /tablero/?logout=1. A guest gets the same page, since there is simply no
// session to remove.
HttpReply SitePages::logout(const Visitor &visitor)
{
    if (!visitor.sessionId.isEmpty())
        m_sessions.remove(visitor.sessionId);

    PageContent content;
    content.documentTitle = u"Sesión cerrada"_s;
    content.pageId = u"logout"_s;
    content.bodyTemplate = u"logout.html"_s;
    HttpReply reply = page(content);
    // Each cookie needs its own Set-Cookie header. Dropping the mode too brings the next home page
    // back to client mode.
    reply.withHeader("Set-Cookie", setCookieHeader(sessionCookie, {}, 0));
    return reply.withHeader("Set-Cookie", setCookieHeader(modeCookie, {}, 0));
}

HttpReply SitePages::perfilTurnos(const Visitor &visitor) const
{
    // Guests get an empty list and, below, the template that asks them to sign in.
    const QList<Booking> list = visitor.session ? visitor.session->turnos : QList<Booking>();
    PageContent content;
    content.documentTitle = u"Mis turnos · Ordalis"_s;
    content.metas = {{u"app-title"_s, u"Mis turnos"_s}};
    content.pageId = u"turnos"_s;
    content.data = {{u"turnos"_s, QString::number(list.size())}};
    content.bodyTemplate = visitor.session ? u"perfil_turnos.html"_s : u"requiere_sesion.html"_s;
    content.values.set(u"resumen"_s, turnosText(list.size()))
        .setHtml(u"lista"_s, list.isEmpty() ? fragment(u"sin_turnos.html"_s, {}) : bookingList(list, true));
    return page(content);
}

HttpReply SitePages::cancelarTurno(const RequestInfo &request, const Visitor &visitor)
{
    if (!visitor.session)
        return HttpReply::seeOther("/perfil/");
    // toInt returns 0 on failure as well. Without the flag, a missing or garbled field would
    // cancel the first booking.
    bool ok = false;
    const int index = request.form.value(u"indice").toInt(&ok);
    // The result is not needed: an index outside the list changes nothing, and the reloaded page
    // shows the list as it stands.
    if (ok)
        m_sessions.cancelBooking(visitor.sessionId, index);
    // mt_push=0 keeps the reloaded list in the same pushed page.
    return HttpReply::seeOther("/perfil/turnos.php?mt_push=0");
}

HttpReply SitePages::avatar(const QString &fileName) const
{
    if (!fileName.endsWith(u".png"))
        return notFound();
    const QString avatarId = fileName.chopped(4);
    // A picture is served only while a session uses its id, so its address stops working after
    // sign-out. A bare ".png" leaves an empty id, which the store reports as not in use.
    if (!m_sessions.isAvatarInUse(avatarId))
        return notFound();
    // The requested name never becomes part of the file path; only the number from 1 to 3 derived
    // from it does.
    const std::optional<QByteArray> png = m_assets.read(u"static/img/avatar-%1.png"_s.arg(avatarVariant(avatarId)));
    if (!png)
        return notFound();
    HttpReply reply = HttpReply::binary("image/png", *png);
    // Kept for one day, 86,400 seconds, by the user's own browser only, as "private" bars shared
    // caches.
    return reply.withHeader("Cache-Control", "private, max-age=86400");
}

HttpReply SitePages::tablero(const RequestInfo &request, const Visitor &visitor) const
{
    // Dereferenced without a check, so the catalogue must contain this slug.
    const Business &business = *BusinessCatalog::find(boardBusinessSlug);

    QString agenda;
    for (const AgendaEntry &e : agendaHoy()) {
        TemplateValues v;
        v.set(u"id"_s, e.id)
            .set(u"hora"_s, e.hora)
            .set(u"cliente"_s, e.cliente)
            .set(u"servicio"_s, e.servicio)
            .set(u"estado"_s, e.estado)
            .set(u"color"_s, e.color);
        agenda += fragment(u"agenda_fila.html"_s, v);
    }

    const QString servicios = boardServices(business);

    // desde=push reveals the note for visitors who came from a notification; otherwise it gets the
    // hidden attribute.
    const bool fromPush = request.queryValue(u"desde"_s) == u"push";
    const QString pushStatus = testNotificationStatus(request.queryValue(u"push"_s));
    const QString telefono = visitor.session ? visitor.session->telefono : demoBusinessPhone;

    PageContent content;
    content.documentTitle = u"Tablero · "_s + business.nombre;
    content.pageId = u"tablero"_s;
    content.data = {{u"slug"_s, business.slug}, {u"telefono"_s, telefono}};
    content.bodyTemplate = u"tablero.html"_s;
    // The initial comes from after the first quotation mark, so a name like Bar "Sol" gives S.
    // Without a mark indexOf returns -1, and adding 1 starts at the beginning of the name.
    content.values.set(u"negocio"_s, business.nombre)
        .set(u"slug"_s, business.slug)
        .set(u"inicial"_s, initialOf(business.nombre.mid(business.nombre.indexOf(u'"') + 1)))
        .set(u"usuario"_s, visitor.session ? visitor.session->nombre : u"Invitado"_s)
        .set(u"telefono"_s, telefono)
        .setHtml(u"desdePush"_s, fromPush ? QString() : u"hidden"_s)
        .set(u"estadoPush"_s, pushStatus)
        .setHtml(u"estadoPushOculto"_s, pushStatus.isEmpty() ? u"hidden"_s : QString())
        .setHtml(u"agenda"_s, agenda)
        .setHtml(u"servicios"_s, servicios)
        .set(u"cantidad"_s, int(agendaHoy().size()));
    // Opening the board by any route records business mode, not only the switch link.
    return withMode(page(content), "negocio");
}

// Shared by the board and the separate services page, so both list the same prices and durations.
QString SitePages::boardServices(const Business &business) const
{
    QString html;
    for (const ServiceOffer &s : business.servicios) {
        TemplateValues v;
        v.set(u"nombre"_s, s.nombre).set(u"minutos"_s, s.minutos).set(u"precio"_s, priceText(s.precioEuros));
        html += fragment(u"servicio_tablero.html"_s, v);
    }
    return html;
}

HttpReply SitePages::tableroTurno(const RequestInfo &request) const
{
    const int id = request.queryValue(u"id"_s).toInt();
    const auto &agenda = agendaHoy();
    // The iterator points into the shared agenda list, which outlives the request, so it can be
    // used to fill the page below.
    const auto it = std::find_if(agenda.cbegin(), agenda.cend(), [id](const AgendaEntry &e) { return e.id == id; });
    if (it == agenda.cend())
        return notFound();

    PageContent content;
    content.documentTitle = u"Turno · "_s + it->cliente;
    content.metas = {{u"app-title"_s, u"Turno de "_s + it->cliente}};
    content.pageId = u"pagina"_s;
    content.bodyTemplate = u"tablero_turno.html"_s;
    // The only status on this page, so it takes the default form with the id for the top bar.
    content.values.set(u"cliente"_s, it->cliente)
        .set(u"servicio"_s, it->servicio)
        .set(u"hora"_s, it->hora)
        .setHtml(u"estado"_s, statusHtml(it->estado, it->color));
    return page(content);
}

HttpReply SitePages::tableroServicios() const
{
    const Business &business = *BusinessCatalog::find(boardBusinessSlug);
    const QString servicios = boardServices(business);
    PageContent content;
    content.documentTitle = u"Servicios · "_s + business.nombre;
    content.metas = {{u"app-title"_s, u"Servicios"_s}};
    content.pageId = u"pagina"_s;
    content.bodyTemplate = u"tablero_servicios.html"_s;
    content.values.setHtml(u"servicios"_s, servicios);
    return page(content);
}

HttpReply SitePages::negocio(const Business &business) const
{
    QString servicios;
    // indice is the service's position in the catalogue, the same numbering that the booking form
    // uses for its servicio value.
    for (qsizetype i = 0; i < business.servicios.size(); ++i) {
        const ServiceOffer &s = business.servicios.at(i);
        TemplateValues v;
        v.set(u"slug"_s, business.slug)
            .set(u"indice"_s, int(i))
            .set(u"nombre"_s, s.nombre)
            .set(u"minutos"_s, s.minutos)
            .set(u"precio"_s, priceText(s.precioEuros));
        servicios += fragment(u"servicio_negocio.html"_s, v);
    }

    PageContent content;
    // Some business pages name themselves with app-title, others only with
    // <title>; the shell must read both.
    if (business.titleFromMeta) {
        content.documentTitle = business.nombre + u" · Ordalis"_s;
        content.metas = {{u"app-title"_s, business.nombre}};
    } else {
        content.documentTitle = business.nombre;
    }
    content.pageId = u"negocio"_s;
    content.bodyTemplate = u"negocio.html"_s;
    // Unlike the cards on the home page, the status here carries the id, as the page describes a
    // single business.
    content.values.set(u"slug"_s, business.slug)
        .set(u"nombre"_s, business.nombre)
        .set(u"categoria"_s, business.categoria)
        .set(u"direccion"_s, business.direccion)
        .set(u"descripcion"_s, business.descripcion)
        .set(u"valoracion"_s, ratingText(business.valoracion))
        .set(u"resenas"_s, business.resenas)
        .set(u"desde"_s, business.colorDesde)
        .set(u"hasta"_s, business.colorHasta)
        .set(u"inicial"_s, initialOf(business.nombre))
        .setHtml(u"estado"_s, openingStatusHtml(business.estado))
        .setHtml(u"servicios"_s, servicios);
    return page(content);
}

HttpReply SitePages::portada(const Business &business) const
{
    PageContent content;
    content.documentTitle = business.nombre;
    // Asks the shell to hide its top bar; accordingly no opening status is passed to this
    // template.
    content.metas = {{u"app-hide-topbar"_s, u"1"_s}};
    content.pageId = u"portada"_s;
    content.bodyTemplate = u"portada.html"_s;
    content.values.set(u"slug"_s, business.slug)
        .set(u"nombre"_s, business.nombre)
        .set(u"categoria"_s, business.categoria)
        .set(u"direccion"_s, business.direccion)
        .set(u"descripcion"_s, business.descripcion)
        .set(u"desde"_s, business.colorDesde)
        .set(u"hasta"_s, business.colorHasta);
    return page(content);
}

HttpReply SitePages::equipo(const Business &business) const
{
    QString miembros;
    // The member's slug is what handleNegocio looks up in the address of the member's own page.
    for (const TeamMember &m : business.equipo) {
        TemplateValues v;
        v.set(u"slug"_s, business.slug)
            .set(u"miembro"_s, m.slug)
            .set(u"nombre"_s, m.nombre)
            .set(u"rol"_s, m.rol)
            .set(u"inicial"_s, initialOf(m.nombre));
        miembros += fragment(u"miembro_fila.html"_s, v);
    }
    PageContent content;
    content.documentTitle = u"Equipo · "_s + business.nombre;
    content.metas = {{u"app-title"_s, u"Equipo"_s}};
    content.pageId = u"pagina"_s;
    content.bodyTemplate = u"equipo.html"_s;
    content.values.set(u"nombre"_s, business.nombre).setHtml(u"miembros"_s, miembros);
    return page(content);
}

HttpReply SitePages::miembro(const Business &business, const TeamMember &member) const
{
    PageContent content;
    content.documentTitle = member.nombre + u" · "_s + business.nombre;
    content.pageId = u"pagina"_s;
    content.bodyTemplate = u"miembro.html"_s;
    content.values.set(u"slug"_s, business.slug)
        .set(u"negocio"_s, business.nombre)
        .set(u"nombre"_s, member.nombre)
        .set(u"rol"_s, member.rol)
        .set(u"inicial"_s, initialOf(member.nombre));
    return page(content);
}

HttpReply SitePages::resenas(const Business &business) const
{
    QString lista;
    for (const Review &r : reviews) {
        TemplateValues v;
        // This QString constructor repeats one character, so 4 gives four black stars (U+2605).
        v.set(u"autor"_s, r.autor).set(u"estrellas"_s, QString(r.estrellas, QChar(0x2605))).set(u"texto"_s, r.texto);
        lista += fragment(u"resena.html"_s, v);
    }
    PageContent content;
    content.documentTitle = u"Reseñas · "_s + business.nombre;
    content.metas = {{u"app-title"_s, u"Reseñas"_s}};
    content.pageId = u"pagina"_s;
    content.bodyTemplate = u"resenas.html"_s;
    // The rating and the number of reviews are the catalogue's figures, not computed from the
    // sample list.
    content.values.set(u"nombre"_s, business.nombre)
        .set(u"valoracion"_s, ratingText(business.valoracion))
        .set(u"resenas"_s, business.resenas)
        .setHtml(u"lista"_s, lista);
    return page(content);
}

// Draws the form both for a first visit and after a rejected booking, with error and status set by
// the caller. servicio only preselects an option, so a value outside the list ticks none and does
// no harm.
HttpReply SitePages::reservarForm(const Business &business, const Visitor &visitor, int servicio, const QString &error,
                                  Status status) const
{
    PageContent content;
    content.documentTitle = u"Reservar · "_s + business.nombre;
    content.metas = {{u"app-title"_s, u"Reservar"_s}};
    content.pageId = u"pagina"_s;
    // Guests get a page asking them to sign in, under the same title and with the caller's status.
    if (!visitor.session) {
        content.bodyTemplate = u"requiere_sesion.html"_s;
        return page(content, status);
    }

    QString servicios;
    for (qsizetype i = 0; i < business.servicios.size(); ++i) {
        const ServiceOffer &s = business.servicios.at(i);
        TemplateValues v;
        v.set(u"indice"_s, int(i))
            .set(u"nombre"_s, s.nombre)
            .set(u"minutos"_s, s.minutos)
            .set(u"precio"_s, priceText(s.precioEuros))
            .setHtml(u"marcado"_s, i == servicio ? u"checked"_s : QString());
        servicios += fragment(u"opcion_servicio.html"_s, v);
    }
    QString horas;
    // The first time is ticked on each drawing of the form, so a choice made before a rejected
    // booking is not kept.
    for (qsizetype i = 0; i < timeSlots.size(); ++i) {
        TemplateValues v;
        v.set(u"hora"_s, timeSlots.at(i)).setHtml(u"marcado"_s, i == 0 ? u"checked"_s : QString());
        horas += fragment(u"opcion_hora.html"_s, v);
    }
    content.bodyTemplate = u"reservar.html"_s;
    content.values.set(u"slug"_s, business.slug)
        .set(u"nombre"_s, business.nombre)
        .setHtml(u"error"_s, error.isEmpty()
                                 ? QString()
                                 : u"<p class=\"aviso aviso-error\" role=\"alert\">"_s + htmlEscaped(error) + u"</p>"_s)
        .setHtml(u"servicios"_s, servicios)
        .setHtml(u"horas"_s, horas);
    return page(content, status);
}

HttpReply SitePages::reservar(const RequestInfo &request, const Business &business, const Visitor &visitor)
{
    // Checked again although the form is not shown to guests: the session may have ended since it
    // was opened, or the POST may come without it.
    if (!visitor.session)
        return HttpReply::seeOther("/perfil/");
    bool ok = false;
    const int servicio = request.form.value(u"servicio").toInt(&ok);
    const QString hora = request.form.value(u"hora");
    // The index is tested before it is used to read the service below. The time must equal one of
    // the offered texts exactly, so free text cannot end up in a booking.
    if (!ok || servicio < 0 || servicio >= business.servicios.size() || !timeSlots.contains(hora)) {
        return reservarForm(business, visitor, servicio, u"Elige un servicio y una hora."_s,
                            Status::UnprocessableEntity);
    }
    // Names are stored along with the slug, so listing bookings later needs no catalogue lookup.
    m_sessions.addBooking(visitor.sessionId,
                          {business.slug, business.nombre, business.servicios.at(servicio).nombre, hora});
    // mt_push=0: the confirmation replaces the form inside the same pushed page.
    return HttpReply::seeOther(u"/negocio/%1/reservado?mt_push=0"_s.arg(business.slug).toUtf8());
}

HttpReply SitePages::reservado(const Business &business, const Visitor &visitor) const
{
    // Read from the session of this new request, after the redirect, so the booking just added is
    // included in the count.
    const QList<Booking> list = visitor.session ? visitor.session->turnos : QList<Booking>();
    PageContent content;
    content.documentTitle = u"Turno reservado"_s;
    content.pageId = u"reservado"_s;
    content.data = {{u"turnos"_s, QString::number(list.size())}};
    content.bodyTemplate = u"reservado.html"_s;
    // New bookings are appended, so the last entry is the latest one. It is wrapped in a list of
    // its own to reuse bookingList; an empty list is caught first because constLast requires an
    // element.
    content.values.set(u"slug"_s, business.slug)
        .set(u"negocio"_s, business.nombre)
        .set(u"resumen"_s, turnosText(list.size()))
        .setHtml(u"turno"_s,
                 list.isEmpty() ? fragment(u"sin_turnos.html"_s, {}) : bookingList({list.constLast()}, false));
    return page(content);
}
