#include "push_sender.h"

#include <QLoggingCategory>
#include <QMetaEnum>
#include <QNetworkReply>
#include <QNetworkRequest>

Q_LOGGING_CATEGORY(lcPushSender, "ordalis.service.push")

PushSender::PushSender(QObject *parent) : QObject(parent)
{}

PushSender::~PushSender()
{
    // Replies still open when the service stops must not call back into it.
    const QList<QNetworkReply *> open = m_network.findChildren<QNetworkReply *>();
    for (QNetworkReply *reply : open)
        reply->disconnect(this);
}

void PushSender::post(const QUrl &endpoint, const QByteArray &json, std::function<void(bool delivered)> done)
{
    QNetworkRequest request(endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // A redirect could lead anywhere; the endpoint must answer itself.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = m_network.post(request, json);
    connect(reply, &QNetworkReply::finished, this, [reply, size = json.size(), done = std::move(done)] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool delivered = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
        // Host and port only: the endpoint's path is the app's secret, and
        // Qt's error texts repeat the whole address.
        const QByteArray where = reply->url().authority().toUtf8();
        if (delivered) {
            qCInfo(lcPushSender, "push to %s: %d, %lld bytes", where.constData(), status, qlonglong(size));
        } else {
            const char *error = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(int(reply->error()));
            qCWarning(lcPushSender, "push to %s failed: status %d, %s", where.constData(), status,
                      error ? error : "UnknownError");
        }
        done(delivered);
    });
}
