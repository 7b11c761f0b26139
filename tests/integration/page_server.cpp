#include "page_server.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace ordalis::testing {

bool PageServer::start()
{
    auto *server = new QTcpServer(this);
    if (!server->listen(QHostAddress::LocalHost, 0))
        return false;
    bind(server);
    m_origin = u"http://127.0.0.1:%1"_s.arg(server->serverPort());
    return true;
}

bool PageServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const QString path = request.url().path();
    ++m_hits[path];
    if (const auto stall = m_stalled.constFind(path); stall != m_stalled.cend()) {
        // The connection stays open until the client gives up.
        if (*stall == Stall::Trickle) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
                          "Content-Length: 100000000\r\n\r\n<!doctype html><title>lento</title><p>");
            auto *drip = new QTimer(socket);
            connect(drip, &QTimer::timeout, socket, [socket] { socket->write("."); });
            drip->start(200);
        }
        return true;
    }
    if (m_held.contains(path)) {
        m_waiting[path].append(socket);
        return true;
    }
    answer(path, socket);
    return true;
}

void PageServer::release(const QString &path)
{
    m_held.remove(path);
    for (const QPointer<QTcpSocket> &socket : m_waiting.take(path)) {
        // The client may have given up meanwhile.
        if (socket && socket->state() == QAbstractSocket::ConnectedState)
            answer(path, socket);
    }
}

void PageServer::answer(const QString &path, QTcpSocket *socket) const
{
    const auto page = m_pages.constFind(path);
    const bool found = page != m_pages.cend();
    const QByteArray body = found ? *page : QByteArray("<!doctype html><title>404</title>");
    const QByteArray headers = m_headers.value(path, "Content-Type: text/html; charset=utf-8\r\n");
    socket->write((found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") + headers
                  + QByteArray("Cache-Control: no-store\r\n") + "Content-Length: " + QByteArray::number(body.size())
                  + "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}

void PageServer::missingHandler(const QHttpServerRequest &, QTcpSocket *socket)
{
    socket->disconnectFromHost();
}

} // namespace ordalis::testing
