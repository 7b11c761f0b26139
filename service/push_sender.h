#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>

#include <functional>

// Posts JSON push messages to an app's endpoint, as the real service's push
// backend does, and says whether the endpoint took them.
class PushSender : public QObject
{
    Q_OBJECT

public:
    explicit PushSender(QObject *parent = nullptr);
    ~PushSender() override;

    // `done` runs once, later, with true when the endpoint answered 2xx.
    void post(const QUrl &endpoint, const QByteArray &json, std::function<void(bool delivered)> done);

    static constexpr int timeoutMs = 5000;

private:
    QNetworkAccessManager m_network;
};
