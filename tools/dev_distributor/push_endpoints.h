#pragma once

#include "registration_table.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QtHttpServer/QAbstractHttpServer>

class QTcpServer;

// The HTTP side: http://127.0.0.1:<port>/up/<id> takes a POSTed message for
// the registration behind <id> and hands it on through messageReceived.
class PushEndpoints : public QAbstractHttpServer
{
    Q_OBJECT

public:
    // maxBytes: the largest body taken in one message.
    PushEndpoints(const RegistrationTable &registrations, qsizetype maxBytes = defaultMaxMessageBytes,
                  QObject *parent = nullptr);

    // Port 0 picks a free port. On failure errorString() says why.
    bool listenOnLocalhost(quint16 port);
    quint16 port() const;
    QString errorString() const { return m_error; }

    QString baseUrl() const;
    QString endpointUrl(const QString &id) const;

    // What a push service takes in one message; larger bodies are refused.
    static constexpr qsizetype defaultMaxMessageBytes = 4096;

signals:
    void messageReceived(const QString &serviceName, const QString &token, const QByteArray &message,
                         const QString &messageId);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    const RegistrationTable &m_registrations;
    qsizetype m_maxBytes;
    QPointer<QTcpServer> m_tcpServer;
    QString m_error;
};
