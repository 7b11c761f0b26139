#include "http_reply.h"

#include <QMetaEnum>

HttpReply HttpReply::html(QByteArray body, Status status)
{
    return {status, QByteArrayLiteral("text/html; charset=utf-8"), std::move(body), {}};
}

HttpReply HttpReply::plainText(QByteArray body, Status status)
{
    return {status, QByteArrayLiteral("text/plain; charset=utf-8"), std::move(body), {}};
}

HttpReply HttpReply::json(QByteArray body)
{
    return {Status::Ok, QByteArrayLiteral("application/json"), std::move(body), {}};
}

HttpReply HttpReply::binary(QByteArray contentType, QByteArray body)
{
    return {Status::Ok, std::move(contentType), std::move(body), {}};
}

HttpReply HttpReply::seeOther(const QByteArray &location)
{
    HttpReply reply = plainText(QByteArrayLiteral("See Other"), Status::SeeOther);
    return reply.withHeader(QByteArrayLiteral("Location"), location);
}

HttpReply HttpReply::movedPermanently(const QByteArray &location)
{
    HttpReply reply = plainText(QByteArrayLiteral("Moved Permanently"), Status::MovedPermanently);
    return reply.withHeader(QByteArrayLiteral("Location"), location);
}

HttpReply &HttpReply::withHeader(QByteArray name, QByteArray value)
{
    headers.append({std::move(name), std::move(value)});
    return *this;
}

QByteArray HttpReply::toWire(bool withBody) const
{
    QByteArray wire = "HTTP/1.1 " + QByteArray::number(int(status)) + ' ' + reasonPhrase() + "\r\n";
    if (!contentType.isEmpty())
        wire += "Content-Type: " + contentType + "\r\n";
    wire += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    for (const auto &[name, value] : headers)
        wire += name + ": " + value + "\r\n";
    wire += "\r\n";
    if (withBody)
        wire += body;
    return wire;
}

QByteArray HttpReply::reasonPhrase() const
{
    if (status == Status::Ok)
        return QByteArrayLiteral("OK");
    // From the enumerator's name: "NotFound" -> "Not Found".
    const char *key = QMetaEnum::fromType<Status>().valueToKey(int(status));
    QByteArray reason;
    for (const char *c = key ? key : "Unknown"; *c; ++c) {
        if (!reason.isEmpty() && *c >= 'A' && *c <= 'Z')
            reason += ' ';
        reason += *c;
    }
    return reason;
}
