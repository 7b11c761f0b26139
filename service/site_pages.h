#pragma once

#include "asset_source.h"
#include "business_catalog.h"
#include "http_reply.h"
#include "page_renderer.h"
#include "request_info.h"
#include "session_store.h"

#include <optional>

// The appointments site itself: its pages, its forms and the signed-in
// sessions behind them. Knows nothing about sockets.
class SitePages
{
public:
    explicit SitePages(const AssetSource &assets);

    // The reply for a path of the site, or nothing when the path is not one.
    std::optional<HttpReply> handle(const RequestInfo &request);

    HttpReply notFound() const;

private:
    struct Visitor
    {
        QByteArray sessionId; // empty when signed out
        std::optional<Session> session;
        bool staleCookie = false; // a session cookie the store no longer knows
    };

    Visitor visitorOf(const RequestInfo &request) const;

    std::optional<HttpReply> handlePerfil(const RequestInfo &request, const Visitor &visitor);
    std::optional<HttpReply> handleTablero(const RequestInfo &request, const Visitor &visitor);
    std::optional<HttpReply> handleNegocio(const RequestInfo &request, const Visitor &visitor);

    HttpReply inicio(const RequestInfo &request, const Visitor &visitor) const;
    HttpReply turnos(const RequestInfo &request, const Visitor &visitor) const;
    HttpReply novedades() const;
    HttpReply ayuda() const;

    HttpReply perfil(const Visitor &visitor) const;
    HttpReply perfilInvitado(const QString &error, const FormFields &typed, HttpReply::Status status) const;
    HttpReply login(const RequestInfo &request, const Visitor &visitor);
    HttpReply logout(const Visitor &visitor);
    HttpReply perfilTurnos(const Visitor &visitor) const;
    HttpReply cancelarTurno(const RequestInfo &request, const Visitor &visitor);
    HttpReply avatar(const QString &fileName) const;

    HttpReply tablero(const RequestInfo &request, const Visitor &visitor) const;
    HttpReply tableroTurno(const RequestInfo &request) const;
    HttpReply tableroServicios() const;

    HttpReply negocio(const Business &business) const;
    HttpReply portada(const Business &business) const;
    HttpReply equipo(const Business &business) const;
    HttpReply miembro(const Business &business, const TeamMember &member) const;
    HttpReply resenas(const Business &business) const;
    HttpReply reservarForm(const Business &business, const Visitor &visitor, int servicio, const QString &error,
                           HttpReply::Status status) const;
    HttpReply reservar(const RequestInfo &request, const Business &business, const Visitor &visitor);
    HttpReply reservado(const Business &business, const Visitor &visitor) const;

    HttpReply page(const PageContent &content, HttpReply::Status status = HttpReply::Status::Ok) const;
    QString fragment(const QString &templateName, const TemplateValues &values) const;
    QString boardServices(const Business &business) const;
    QString bookingList(const QList<Booking> &turnos, bool cancelable) const;

    AssetSource m_assets;
    PageRenderer m_renderer;
    SessionStore m_sessions;
};
