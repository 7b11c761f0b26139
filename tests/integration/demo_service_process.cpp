#include "demo_service_process.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

namespace ordalis::testing {

DemoServiceProcess::~DemoServiceProcess()
{
    stop();
}

bool DemoServiceProcess::start(quint16 port)
{
    m_process.setProgram(QString::fromUtf8(ORDALIS_DEMO_SERVICE_PATH));
    m_process.setArguments({u"--port"_s, QString::number(port)});
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start();
    if (!m_process.waitForStarted(5000))
        return false;
    const QByteArray prefix = "ordalis-demo-service listening on ";
    QByteArray output;
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && !output.contains('\n')) {
        if (!m_process.waitForReadyRead(int(deadline.remainingTime())))
            break;
        output += m_process.readAllStandardOutput();
    }
    const qsizetype at = output.indexOf(prefix);
    if (at < 0)
        return false;
    m_origin = QString::fromUtf8(output.mid(at + prefix.size()).split('\n').constFirst()).trimmed();
    return !m_origin.isEmpty();
}

void DemoServiceProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

quint16 DemoServiceProcess::port() const
{
    return quint16(QUrl(m_origin).port());
}

quint16 DemoServiceProcess::freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QJsonArray DemoServiceProcess::requests() const
{
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(m_origin + u"/__test/headers"_s))));
    if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 3000))
        return {};
    return QJsonDocument::fromJson(reply->readAll()).array();
}

bool DemoServiceProcess::resetRecords() const
{
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(
        network.post(QNetworkRequest(QUrl(m_origin + u"/__test/reset"_s)), QByteArray()));
    return QTest::qWaitFor([&] { return reply->isFinished(); }, 3000) && reply->error() == QNetworkReply::NoError;
}

} // namespace ordalis::testing
