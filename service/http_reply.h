#pragma once

#include <QByteArray>
#include <QList>
#include <QtHttpServer/QHttpServerResponder>

#include <utility>

// What a route answers. DemoService writes it to the socket (and leaves the
// body out for HEAD), so routes never touch the transport.
struct HttpReply
{
    using Status = QHttpServerResponder::StatusCode;
    using Header = std::pair<QByteArray, QByteArray>;

    Status status = Status::Ok;
    QByteArray contentType;
    QByteArray body;
    QList<Header> headers;

    static HttpReply html(QByteArray body, Status status = Status::Ok);
    static HttpReply plainText(QByteArray body, Status status = Status::Ok);
    static HttpReply json(QByteArray body);
    static HttpReply binary(QByteArray contentType, QByteArray body);
    // 303 so that a POSTed form is followed by a GET, never a re-POST.
    static HttpReply seeOther(const QByteArray &location);
    static HttpReply movedPermanently(const QByteArray &location);

    HttpReply &withHeader(QByteArray name, QByteArray value);

    // The whole HTTP/1.1 response; a HEAD answer keeps Content-Length but
    // leaves the body out.
    QByteArray toWire(bool withBody) const;

private:
    QByteArray reasonPhrase() const;
};
