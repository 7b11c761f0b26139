#include "demo_service.h"

#include "http_cookies.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

using namespace Qt::StringLiterals;
using Method = QHttpServerRequest::Method;
using Status = HttpReply::Status;

Q_LOGGING_CATEGORY(lcDemoRequests, "ordalis.service.requests")

namespace {

// Form endpoints the shell posts push tokens to.
const QStringList pushEndpoints = {u"/usuario.php"_s, u"/sesion-turnos.php"_s, u"/apple_push.php"_s};

QByteArray methodName(Method method)
{
    const char *key = QMetaEnum::fromType<Method>().valueToKey(int(method));
    return QByteArray(key ? key : "UNKNOWN").toUpper();
}

QByteArray headerValue(const QHttpServerRequest &request, const QByteArray &name)
{
    for (const auto &[key, value] : request.headers()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// The service's own origin as the client addressed it, so that addresses in
// push messages are on the origin the app loads pages from. A Host header
// naming another machine or port is not believed.
QString originOf(const QByteArray &hostHeader, quint16 localPort)
{
    const QString fallback = u"http://127.0.0.1:%1"_s.arg(localPort);
    const QUrl claimed(u"http://"_s + QString::fromLatin1(hostHeader), QUrl::StrictMode);
    const bool local = claimed.host() == u"127.0.0.1"_s || claimed.host() == u"localhost"_s;
    if (!claimed.isValid() || !local || claimed.port() != localPort || !claimed.path().isEmpty()
        || !claimed.userInfo().isEmpty())
        return fallback;
    return u"http://%1:%2"_s.arg(claimed.host()).arg(localPort);
}

// What the board's "Enviar notificación de prueba" sends: a new booking that
// opens the appointments page when clicked.
QByteArray testNotificationPayload(const QString &origin)
{
    const QJsonObject payload{
        {u"title"_s, u"Ordalis"_s},
        {u"body"_s, u"Nueva reserva: prueba de notificación"_s},
        {u"badge"_s, 1},
        {u"mt_url"_s, origin + u"/turnos"_s},
        {u"mt_fg_banner"_s, u"1"_s},
        {u"mt_fg_sonido"_s, u"1"_s},
        {u"mt_fg_badge"_s, u"1"_s},
    };
    return QJsonDocument(payload).toJson(QJsonDocument::Compact);
}

HttpReply boardWithPushStatus(const QByteArray &status)
{
    return HttpReply::seeOther("/tablero/?push=" + status).withHeader("Cache-Control", "no-store");
}

HttpReply postOnly()
{
    HttpReply reply = HttpReply::plainText("Método no permitido", Status::MethodNotAllowed);
    return reply.withHeader("Allow", "POST");
}

bool hasDotSegment(QStringView path)
{
    for (QStringView segment : path.split(u'/')) {
        if (segment == u"..")
            return true;
    }
    return false;
}

} // namespace

DemoService::DemoService(const AssetSource &assets, QString vapidKeyFile, QObject *parent)
    : QAbstractHttpServer(parent), m_assets(assets), m_site(assets), m_pushSender(std::move(vapidKeyFile))
{}

bool DemoService::listenOnLocalhost(quint16 port)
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

quint16 DemoService::port() const
{
    return m_tcpServer ? m_tcpServer->serverPort() : 0;
}

std::optional<RequestInfo> DemoService::parse(const QHttpServerRequest &request)
{
    const QUrl url = request.url();
    RequestInfo info;
    info.method = request.method();
    info.path = url.path(QUrl::FullyDecoded);
    // Forms write blanks in the query as '+', which QUrlQuery keeps as is.
    info.query = QUrlQuery(url.query(QUrl::FullyEncoded).replace(u'+', u"%20"_s));
    info.cookies = HttpCookies::parseCookieHeader(headerValue(request, "Cookie"));
    if (info.method == Method::Post)
        info.form = FormFields::parse(request.body());
    info.body = request.body();
    info.host = headerValue(request, "Host");
    info.userAgent = headerValue(request, "User-Agent");
    info.acceptLanguage = headerValue(request, "Accept-Language");
    // A path that climbs out of its folder or hides a NUL is never valid.
    if (!info.path.startsWith(u'/') || hasDotSegment(info.path) || info.path.contains(QChar(0)))
        return std::nullopt;
    return info;
}

bool DemoService::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const std::optional<RequestInfo> info = parse(request);
    if (!info) {
        RequestInfo bad;
        bad.method = request.method();
        bad.path = request.url().path(QUrl::FullyEncoded);
        send(socket, bad, HttpReply::plainText("Ruta no válida", Status::BadRequest));
        return true;
    }
    // Every request, those answered later or in parts too; not the test
    // endpoints that read or reset the records.
    static const QStringList unrecorded = {u"/__test/posts"_s, u"/__test/headers"_s, u"/__test/reset"_s};
    if (!unrecorded.contains(info->path))
        m_headers.record(info->path, info->userAgent, info->acceptLanguage);
    if (info->path == u"/slow") {
        answerSlow(*info, socket);
        return true;
    }
    if (info->path == u"/tablero/notificacion-prueba") {
        answerTestNotification(*info, socket);
        return true;
    }
    if (info->path == u"/__test/download" && info->query.hasQueryItem(u"pace"_s)) {
        answerDownloadPaced(*info, socket);
        return true;
    }
    if (info->path == u"/__test/push-send") {
        answerPushSend(*info, socket);
        return true;
    }
    send(socket, *info, route(*info));
    return true;
}

void DemoService::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // handleRequest answers every request; this is only a safety net.
    RequestInfo info;
    info.method = request.method();
    info.path = request.url().path();
    send(socket, info, m_site.notFound());
}

HttpReply DemoService::route(const RequestInfo &request)
{
    if (request.path.startsWith(u"/static/"))
        return staticFile(request);
    if (request.path.startsWith(u"/__test/"))
        return testEndpoint(request);
    if (pushEndpoints.contains(request.path))
        return pushEndpoint(request);
    if (std::optional<HttpReply> page = m_site.handle(request))
        return std::move(*page);
    return m_site.notFound();
}

HttpReply DemoService::staticFile(const RequestInfo &request)
{
    if (!request.isRead()) {
        HttpReply reply = HttpReply::plainText("Método no permitido", Status::MethodNotAllowed);
        return reply.withHeader("Allow", "GET, HEAD");
    }
    const QString relative = request.path.mid(1); // "static/..."
    const std::optional<QByteArray> bytes = m_assets.read(relative);
    if (!bytes)
        return m_site.notFound();
    HttpReply reply = HttpReply::binary(AssetSource::contentTypeFor(relative), *bytes);
    // Revalidate every time so that edits under --www show up at once.
    return reply.withHeader("Cache-Control", "no-cache");
}

HttpReply DemoService::pushEndpoint(const RequestInfo &request)
{
    if (!request.isPost()) {
        HttpReply reply = HttpReply::plainText("Método no permitido", Status::MethodNotAllowed);
        return reply.withHeader("Allow", "POST");
    }
    m_posts.record(request.path, request.form);
    rememberPushSubscription(request);
    return HttpReply::plainText("ok");
}

// The latest subscription uploaded, per phone number, is where the board's test
// notification and /__test/push-send go.
void DemoService::rememberPushSubscription(const RequestInfo &request)
{
    const QString telefono = request.form.value(u"telefono");
    const QString action = request.form.value(request.path == u"/sesion-turnos.php" ? u"mt2_action" : u"mt_action");
    if (request.path == u"/apple_push.php") {
        if (action == u"marcar_push_invalido")
            m_pushSubscriptions.forget(telefono);
        return;
    }
    const bool upload = (request.path == u"/usuario.php" && action == u"guardar_push_token_negocio")
                        || (request.path == u"/sesion-turnos.php" && action == u"guardar_push_token");
    if (!upload)
        return;
    const std::optional<PushSubscription> subscription = subscriptionFromToken(request.form.value(u"token"));
    if (!subscription) {
        qCInfo(lcDemoRequests, "push token ignored: not the hex of a subscription with keys and a local endpoint");
        return;
    }
    m_pushSubscriptions.remember(telefono, *subscription);
}

// Test-only endpoints, for the integration tests of the shell:
//   GET  /__test/posts    the form posts received by the push endpoints (JSON)
//   GET  /__test/headers  the shell's headers of every other request (JSON)
//   POST /__test/reset    forgets both, and the push endpoints
//   GET  /__test/push-endpoint  {"endpoint": the latest uploaded push endpoint, or ""}
//   POST /__test/push-send  encrypts the body to that subscription and posts it: 200 ok, 404 none, 502 failed
//   GET  /__test/status?code=N[&body=TEXT]  an error answer, N in 400..599
//   GET  /__test/redirect?to=ADDRESS        a redirect (ADDRESS: a path, or an http(s) address)
//   GET  /__test/download?file=F[&name=N][&size=S][&attachment=0]
//        static/descargas/F as a file to save: Content-Disposition attachment
//        named N (default F; any characters, sent percent-encoded), padded
//        with newlines to S bytes (at most 64 MB); attachment=0 sends it as
//        application/octet-stream without the header instead; &pace=MS sends
//        it in 20 parts, one every MS ms, and with &length=0 without telling
//        its size (the body ends with the connection)
HttpReply DemoService::testEndpoint(const RequestInfo &request)
{
    if (request.path == u"/__test/posts" && request.isRead())
        return HttpReply::json(m_posts.toJson()).withHeader("Cache-Control", "no-store");
    if (request.path == u"/__test/headers" && request.isRead())
        return HttpReply::json(m_headers.toJson()).withHeader("Cache-Control", "no-store");
    if (request.path == u"/__test/reset" && request.isPost()) {
        m_posts.clear();
        m_headers.clear();
        m_pushSubscriptions.clear();
        return HttpReply::plainText("ok");
    }
    if (request.path == u"/__test/push-endpoint" && request.isRead()) {
        const QString endpoint =
            m_pushSubscriptions.latest().value_or(PushSubscription()).endpoint.toString(QUrl::FullyEncoded);
        return HttpReply::json(QJsonDocument(QJsonObject{{u"endpoint"_s, endpoint}}).toJson(QJsonDocument::Compact))
            .withHeader("Cache-Control", "no-store");
    }
    if (request.path == u"/__test/status" && request.isRead())
        return statusAnswer(request);
    if (request.path == u"/__test/redirect" && request.isRead())
        return redirectAnswer(request);
    if (request.path == u"/__test/download" && request.isRead())
        return downloadAnswer(request);
    return m_site.notFound();
}

HttpReply DemoService::downloadAnswer(const RequestInfo &request) const
{
    constexpr qint64 maxDownloadSize = 64LL * 1024 * 1024;
    const QString file = request.queryValue(u"file"_s);
    const std::optional<QByteArray> bytes =
        file.contains(u'/') ? std::nullopt : m_assets.read(QString(u"static/descargas/"_s + file));
    if (!bytes)
        return HttpReply::plainText("file debe ser un archivo de static/descargas", Status::NotFound);
    QByteArray body = *bytes;
    if (const QString size = request.queryValue(u"size"_s); !size.isEmpty()) {
        bool ok = false;
        const qint64 wanted = size.toLongLong(&ok);
        if (!ok || wanted < body.size() || wanted > maxDownloadSize)
            return HttpReply::plainText("size debe estar entre el tamano del archivo y 64 MB", Status::BadRequest);
        body.append(QByteArray(wanted - body.size(), '\n'));
    }
    if (request.queryValue(u"attachment"_s) == u"0")
        return HttpReply::binary("application/octet-stream", body).withHeader("Cache-Control", "no-store");
    const QString name = request.query.hasQueryItem(u"name"_s) ? request.queryValue(u"name"_s) : file;
    // The plain name for old clients keeps printable ASCII only; the
    // encoded one carries the name as it is, whatever it holds.
    QByteArray plain;
    for (const char c : name.toUtf8())
        plain += (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') ? c : '_';
    const QByteArray disposition =
        "attachment; filename=\"" + plain + "\"; filename*=UTF-8''" + QUrl::toPercentEncoding(name);
    HttpReply reply = HttpReply::binary(AssetSource::contentTypeFor(file), body);
    return reply.withHeader("Content-Disposition", disposition).withHeader("Cache-Control", "no-store");
}

HttpReply DemoService::statusAnswer(const RequestInfo &request)
{
    bool ok = false;
    const int code = request.queryValue(u"code"_s).toInt(&ok);
    if (!ok || code < 400 || code > 599)
        return HttpReply::plainText("code debe ser un entero entre 400 y 599", Status::BadRequest);
    const QByteArray text = request.queryValue(u"body"_s).toHtmlEscaped().toUtf8();
    const QByteArray body =
        text.isEmpty() ? QByteArray() : "<!doctype html><title>" + text + "</title><h1>" + text + "</h1>";
    HttpReply reply = HttpReply::html(body, Status(code));
    return reply.withHeader("Cache-Control", "no-store");
}

HttpReply DemoService::redirectAnswer(const RequestInfo &request)
{
    const QString to = request.queryValue(u"to"_s);
    const QUrl target(to, QUrl::StrictMode);
    const bool path = to.startsWith(u'/') && !to.startsWith(u"//"_s);
    const bool web = target.isValid() && (target.scheme() == u"http"_s || target.scheme() == u"https"_s);
    if (!path && !web)
        return HttpReply::plainText("to debe ser una ruta o una direccion http(s)", Status::BadRequest);
    HttpReply reply = HttpReply::plainText("Found", Status::Found);
    return reply.withHeader("Location", target.toEncoded()).withHeader("Cache-Control", "no-store");
}

// A download in parts over time, for tests that watch its progress or stop
// it halfway.
void DemoService::answerDownloadPaced(const RequestInfo &request, QTcpSocket *socket)
{
    bool ok = false;
    const int pace = request.queryValue(u"pace"_s).toInt(&ok);
    if (!ok || pace < 0 || pace > maxSlowMs) {
        send(socket, request, HttpReply::plainText("pace debe ser un entero entre 0 y 5000", Status::BadRequest));
        return;
    }
    HttpReply reply = downloadAnswer(request);
    if (reply.status != Status::Ok || !request.isRead()) {
        send(socket, request, reply);
        return;
    }
    reply.withHeader("Connection", "close");
    QByteArray head = reply.toWire(false);
    if (request.queryValue(u"length"_s) == u"0")
        head.replace("Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n", QByteArray());
    socket->write(head);
    qCInfo(lcDemoRequests, "GET /__test/download %d (en partes)", int(reply.status));

    constexpr qsizetype parts = 20;
    const qsizetype partSize = (reply.body.size() + parts - 1) / parts;
    auto *timer = new QTimer(socket);
    timer->setInterval(pace);
    connect(timer, &QTimer::timeout, socket,
            [socket, timer, body = reply.body, partSize, offset = qsizetype(0)]() mutable {
                // The client may have given up meanwhile.
                if (socket->state() != QAbstractSocket::ConnectedState) {
                    timer->stop();
                    return;
                }
                socket->write(body.mid(offset, partSize));
                offset += partSize;
                if (offset >= body.size()) {
                    timer->stop();
                    socket->disconnectFromHost();
                }
            });
    timer->start();
}

// /slow?ms=N answers after N ms (at most maxSlowMs) without blocking other
// requests, for timing tests of the shell.
void DemoService::answerSlow(const RequestInfo &request, QTcpSocket *socket)
{
    if (!request.isRead()) {
        send(socket, request,
             HttpReply::plainText("Método no permitido", Status::MethodNotAllowed).withHeader("Allow", "GET, HEAD"));
        return;
    }
    bool ok = false;
    const int ms = request.queryValue(u"ms"_s).toInt(&ok);
    if (!ok || ms < 0 || ms > maxSlowMs) {
        send(socket, request, HttpReply::plainText("ms debe ser un entero entre 0 y 5000", Status::BadRequest));
        return;
    }
    QPointer<QTcpSocket> guardedSocket(socket);
    QTimer::singleShot(ms, this, [this, guardedSocket, request, ms] {
        // The client may have given up meanwhile.
        if (guardedSocket && guardedSocket->state() == QAbstractSocket::ConnectedState) {
            send(guardedSocket, request,
                 HttpReply::plainText("lento " + QByteArray::number(ms) + " ms")
                     .withHeader("Cache-Control", "no-store"));
        }
    });
}

// The board's test notification: answered once the endpoint has taken the
// message or failed, so the board can say which.
void DemoService::answerTestNotification(const RequestInfo &request, QTcpSocket *socket)
{
    if (!request.isPost()) {
        send(socket, request, postOnly());
        return;
    }
    const std::optional<PushSubscription> subscription = m_pushSubscriptions.latest();
    if (!subscription) {
        send(socket, request, boardWithPushStatus("sin-endpoint"));
        return;
    }
    const QByteArray payload = testNotificationPayload(originOf(request.host, socket->localPort()));
    pushThenAnswer(request, socket, *subscription, payload,
                   [](bool delivered) { return boardWithPushStatus(delivered ? "enviada" : "error"); });
}

void DemoService::answerPushSend(const RequestInfo &request, QTcpSocket *socket)
{
    if (!request.isPost()) {
        send(socket, request, postOnly());
        return;
    }
    const std::optional<PushSubscription> subscription = m_pushSubscriptions.latest();
    if (!subscription) {
        send(socket, request, HttpReply::plainText("sin endpoint", Status::NotFound));
        return;
    }
    pushThenAnswer(request, socket, *subscription, request.body, [](bool delivered) {
        return delivered ? HttpReply::plainText("ok") : HttpReply::plainText("envío fallido", Status::BadGateway);
    });
}

void DemoService::pushThenAnswer(const RequestInfo &request, QTcpSocket *socket, const PushSubscription &subscription,
                                 const QByteArray &json, std::function<HttpReply(bool delivered)> answer)
{
    QPointer<QTcpSocket> guardedSocket(socket);
    m_pushSender.post(subscription, json, [this, guardedSocket, request, answer = std::move(answer)](bool delivered) {
        // The client may have given up meanwhile.
        if (guardedSocket && guardedSocket->state() == QAbstractSocket::ConnectedState)
            send(guardedSocket, request, answer(delivered));
    });
}

void DemoService::send(QTcpSocket *socket, const RequestInfo &request, const HttpReply &reply)
{
    // The responder of Qt 6.4 cannot outlive the request it was made for,
    // and /slow answers later, so every answer is written the same plain way.
    socket->write(reply.toWire(request.method != Method::Head));
    // Path only: queries may carry user data, and cookies never appear here.
    // Re-encoded so that a decoded control character cannot forge log lines.
    qCInfo(lcDemoRequests, "%s %s %d", methodName(request.method).constData(),
           QUrl::toPercentEncoding(request.path, "/-._~!$&'()*+,;=:@").constData(), int(reply.status));
}
