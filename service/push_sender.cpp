/*
 * Encrypts a JSON message to one push subscription, posts it to that subscription's endpoint and
 * reports success or failure through a callback. post() encrypts first, then asks vapidKey() for
 * the signing key, which is loaded or made on first need and then held in memory. The callback
 * runs from the event loop after post() has returned, unless the sender is destroyed first.
 */
#include "push_sender.h"

#include "key_file.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QMetaEnum>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QTimer>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcPushSender, "ordalis.service.push")

namespace {
// Who runs this application server, for the push service's operator.
constexpr auto kVapidSubject = "mailto:push@ordalis.invalid"_L1;
// 43200 seconds, within the 24 hours that VAPID allows between a request and its token's expiry.
constexpr qint64 kVapidLifetimeS = 12 * 3600;
} // namespace

PushSender::PushSender(QString vapidKeyFile, QObject *parent) : QObject(parent), m_vapidKeyFile(std::move(vapidKeyFile))
{}

PushSender::~PushSender()
{
    // Replies still open when the service stops must not call back into it.
    const QList<QNetworkReply *> open = m_network.findChildren<QNetworkReply *>();
    // Their callbacks are dropped, not called with false. The replies are children of m_network,
    // which is destroyed only after this body.
    for (QNetworkReply *reply : open)
        reply->disconnect(this);
}

QString PushSender::defaultVapidKeyFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/vapid-key.json"_s;
}

// The pointer refers to the member, so the sender keeps ownership; null means the push goes out
// unsigned.
const ordalis::webpush::EcKeyPair *PushSender::vapidKey()
{
    using namespace ordalis::webpush;
    if (m_vapidKey)
        return &*m_vapidKey;
    // A stored file that yields no key pair is handled like an absent one: a new pair is written
    // to the same path.
    if (const std::optional<QJsonObject> stored = readKeyFile(m_vapidKeyFile))
        m_vapidKey = keyPairFromJson(*stored);
    if (!m_vapidKey) {
        m_vapidKey = generateKeyPair();
        if (!m_vapidKey || !writeKeyFile(m_vapidKeyFile, keyPairToJson(*m_vapidKey))) {
            // Pushes still go out, unsigned, and the next one tries again.
            qCWarning(lcPushSender, "VAPID key could not be made or kept in %s", qUtf8Printable(m_vapidKeyFile));
            // Left set, the unsaved key would be returned by the check at the top and writing it
            // would not be tried again.
            m_vapidKey.reset();
            return nullptr;
        }
        qCInfo(lcPushSender, "new VAPID key kept in %s", qUtf8Printable(m_vapidKeyFile));
    }
    return &*m_vapidKey;
}

void PushSender::post(const PushSubscription &subscription, const QByteArray &json,
                      std::function<void(bool delivered)> done)
{
    const std::optional<QByteArray> body = ordalis::webpush::encrypt(json, subscription.p256dh, subscription.auth);
    if (!body) {
        qCWarning(lcPushSender, "push not sent: %lld bytes cannot be encrypted to the subscription",
                  qlonglong(json.size()));
        // Deferred so that the caller sees the same order as with a network reply.
        QTimer::singleShot(0, this, [done = std::move(done)] { done(false); });
        return;
    }
    QNetworkRequest request(subscription.endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    request.setRawHeader("Content-Encoding", "aes128gcm");
    request.setRawHeader("TTL", QByteArray::number(timeToLiveS));
    if (const ordalis::webpush::EcKeyPair *key = vapidKey()) {
        // Path, query and fragment are cut, so /up/abc on port 9000 leaves an origin ending in
        // :9000.
        const QString audience =
            subscription.endpoint.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
                .toString(QUrl::FullyEncoded);
        const std::optional<QByteArray> authorization = ordalis::webpush::vapidAuthorization(
            *key, audience, kVapidSubject, QDateTime::currentSecsSinceEpoch() + kVapidLifetimeS);
        if (authorization)
            request.setRawHeader("Authorization", *authorization);
    }
    // A redirect could lead anywhere; the endpoint must answer itself.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // A silent endpoint ends in an aborted reply, so finished still fires and done gets false.
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = m_network.post(request, *body);
    connect(reply, &QNetworkReply::finished, this, [reply, size = body->size(), done = std::move(done)] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Unfollowed redirects finish without an error, so the range check is what rejects them:
        // 201 counts as delivered, 302 does not. Without any HTTP answer status is 0.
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
