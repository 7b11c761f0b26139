#pragma once

#include "asset_source.h"
#include "header_recorder.h"
#include "http_reply.h"
#include "post_recorder.h"
#include "push_sender.h"
#include "push_subscription_registry.h"
#include "request_info.h"
#include "site_pages.h"

#include <QLoggingCategory>
#include <QPointer>

#include <QtHttpServer/QAbstractHttpServer>
#include <functional>
#include <optional>

class QTcpServer;

Q_DECLARE_LOGGING_CATEGORY(lcDemoRequests)

// The HTTP side of the demo service: parses requests, answers static files,
// the push endpoints, the test endpoints, /slow and the board's test
// notification, and hands everything else to SitePages. Listens on
// 127.0.0.1 only.
class DemoService : public QAbstractHttpServer
{
    Q_OBJECT

public:
    // vapidKeyFile: where the service's VAPID key is kept (made on first push).
    explicit DemoService(const AssetSource &assets, QString vapidKeyFile = PushSender::defaultVapidKeyFile(),
                         QObject *parent = nullptr);

    // Port 0 picks a free port. On failure errorString() says why.
    bool listenOnLocalhost(quint16 port);
    quint16 port() const;
    QString errorString() const { return m_error; }

    static constexpr int maxSlowMs = 5000;

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    static std::optional<RequestInfo> parse(const QHttpServerRequest &request);
    HttpReply route(const RequestInfo &request);
    HttpReply staticFile(const RequestInfo &request);
    HttpReply pushEndpoint(const RequestInfo &request);
    HttpReply testEndpoint(const RequestInfo &request);
    static HttpReply statusAnswer(const RequestInfo &request);
    static HttpReply redirectAnswer(const RequestInfo &request);
    HttpReply downloadAnswer(const RequestInfo &request) const;
    void answerDownloadPaced(const RequestInfo &request, QTcpSocket *socket);
    void rememberPushSubscription(const RequestInfo &request);
    void answerSlow(const RequestInfo &request, QTcpSocket *socket);
    void answerTestNotification(const RequestInfo &request, QTcpSocket *socket);
    void answerPushSend(const RequestInfo &request, QTcpSocket *socket);
    void pushThenAnswer(const RequestInfo &request, QTcpSocket *socket, const PushSubscription &subscription,
                        const QByteArray &json, std::function<HttpReply(bool delivered)> answer);
    void send(QTcpSocket *socket, const RequestInfo &request, const HttpReply &reply);

    AssetSource m_assets;
    SitePages m_site;
    PostRecorder m_posts;
    HeaderRecorder m_headers;
    PushSubscriptionRegistry m_pushSubscriptions;
    PushSender m_pushSender;
    QPointer<QTcpServer> m_tcpServer;
    QString m_error;
};
