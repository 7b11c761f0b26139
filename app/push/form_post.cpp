#include "form_post.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

using namespace Qt::StringLiterals;

namespace ordalis {

QByteArray formUrlEncoded(const FormBody &fields)
{
    const auto encode = [](const QString &text) { return QUrl::toPercentEncoding(text).replace("%20", "+"); };
    QByteArray body;
    for (const auto &[name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += encode(name) + '=' + encode(value);
    }
    return body;
}

void postForm(const QUrl &url, const FormBody &fields, std::function<void(const FormPostResult &)> done)
{
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https")) {
        done({std::nullopt, u"direccion no valida: "_s + url.toDisplayString()});
        return;
    }
    // One client per request, like a client that is closed after its call.
    auto *client = new QNetworkAccessManager(QCoreApplication::instance());
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/x-www-form-urlencoded; charset=utf-8"_s);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    QNetworkReply *reply = client->post(request, formUrlEncoded(fields));
    QObject::connect(reply, &QNetworkReply::finished, client, [reply, client, done = std::move(done)] {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        FormPostResult result;
        if (status.isValid())
            result.status = status.toInt();
        else
            result.error = reply->errorString();
        reply->deleteLater();
        client->deleteLater();
        done(result);
    });
}

} // namespace ordalis
