#include "push_endpoints.h"

#include <QLoggingCategory>
#include <QTcpServer>
#include <QUuid>
#include <QtHttpServer/QHttpServerRequest>
#include <QtHttpServer/QHttpServerResponder>

using namespace Qt::StringLiterals;
using Status = QHttpServerResponder::StatusCode;

Q_LOGGING_CATEGORY(lcEndpoints, "ordalis.devdistributor.endpoints")

namespace {

const QString endpointPrefix = u"/up/"_s;

// Enough of an id to tell deliveries apart in the log, too little to post with.
QString idPrefix(const QString &id)
{
    return id.left(8) + u"…"_s;
}

} // namespace

PushEndpoints::PushEndpoints(const RegistrationTable &registrations, qsizetype maxBytes, QObject *parent)
    : QAbstractHttpServer(parent), m_registrations(registrations), m_maxBytes(maxBytes)
{}

bool PushEndpoints::listenOnLocalhost(quint16 port)
{
    auto *server = new QTcpServer(this);
    if (!server->listen(QHostAddress::LocalHost, port)) {
        m_error = server->errorString();
        delete server;
        return false;
    }
    m_tcpServer = server;
    bind(server);
    return true;
}

quint16 PushEndpoints::port() const
{
    return m_tcpServer ? m_tcpServer->serverPort() : 0;
}

QString PushEndpoints::baseUrl() const
{
    return u"http://127.0.0.1:%1%2"_s.arg(port()).arg(endpointPrefix);
}

QString PushEndpoints::endpointUrl(const QString &id) const
{
    return baseUrl() + id;
}

bool PushEndpoints::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    const QString path = request.url().path(QUrl::FullyEncoded);
    if (!path.startsWith(endpointPrefix)
        || !RegistrationTable::looksLikeId(QStringView(path).mid(endpointPrefix.size()))) {
        responder.write(Status::NotFound);
        return true;
    }
    const QString id = path.mid(endpointPrefix.size());
    if (request.method() != QHttpServerRequest::Method::Post) {
        responder.write(QByteArray(), {{"Allow", "POST"}}, Status::MethodNotAllowed);
        return true;
    }
    const std::optional<Registration> registration = m_registrations.find(id);
    if (!registration) {
        qCInfo(lcEndpoints, "POST to unknown endpoint %s: 404", qUtf8Printable(idPrefix(id)));
        responder.write(Status::NotFound);
        return true;
    }
    const QByteArray body = request.body();
    if (body.size() > m_maxBytes) {
        qCInfo(lcEndpoints, "POST to %s: %lld bytes, over %lld: 413", qUtf8Printable(idPrefix(id)),
               qlonglong(body.size()), qlonglong(m_maxBytes));
        responder.write(Status::PayloadTooLarge);
        return true;
    }
    // Unique across restarts, as a connector that remembers ids expects.
    const QString messageId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Passed on exactly as received: encrypted or not, it is the app's to read.
    const QByteArray encoding = request.value("Content-Encoding");
    qCInfo(lcEndpoints, "message %s to %s via %s: %lld bytes, %s, %s", qUtf8Printable(messageId),
           qUtf8Printable(registration->serviceName), qUtf8Printable(idPrefix(id)), qlonglong(body.size()),
           encoding.isEmpty() ? "no content coding" : encoding.left(32).constData(),
           request.value("Authorization").startsWith("vapid ") ? "VAPID" : "unsigned");
    emit messageReceived(registration->serviceName, registration->token, body, messageId);
    responder.write(Status::Created);
    return true;
}

void PushEndpoints::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // handleRequest answers every request; this is only a safety net.
    makeResponder(request, socket).write(Status::NotFound);
}
