#pragma once

#include "form_fields.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrlQuery>
#include <QtHttpServer/QHttpServerRequest>

// The parts of a request that routes look at, decoded once.
struct RequestInfo
{
    QHttpServerRequest::Method method = QHttpServerRequest::Method::Get;
    QString path; // percent-decoded, without the query
    QUrlQuery query;
    QHash<QByteArray, QByteArray> cookies;
    FormFields form; // the body of a form POST
    QByteArray body; // the raw body, for routes that take other content
    QByteArray host; // the Host header: the address the client used
    QByteArray userAgent;
    QByteArray acceptLanguage;

    bool isRead() const
    {
        return method == QHttpServerRequest::Method::Get || method == QHttpServerRequest::Method::Head;
    }
    bool isPost() const { return method == QHttpServerRequest::Method::Post; }

    QString queryValue(const QString &name) const { return query.queryItemValue(name, QUrl::FullyDecoded); }
};
