#include "location/geo_scheme_handler.h"

#include "base/service_config.h"
#include "location/geo_log.h"
#include "location/mt_geo_bridge.h"
#include "web/page_scheme.h"

#include <QBuffer>
#include <QJsonObject>
#include <QPointer>
#include <QUrlQuery>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

void replyScript(QWebEngineUrlRequestJob *job, const QString &script)
{
    auto *body = new QBuffer(job);
    body->setData(script.toUtf8());
    body->open(QIODevice::ReadOnly);
    job->reply("text/plain", body);
}

} // namespace

void GeoSchemeHandler::registerScheme()
{
    // Like the geolocation a browser has built in: from any https page.
    registerPageScheme(kScheme);
}

GeoSchemeHandler::GeoSchemeHandler(MtGeoBridge &bridge, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent), m_bridge(bridge), m_refusals([](const QString &line) { mtGeoLog(line); })
{}

void GeoSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    bool isNumber = false;
    const QString idText = QUrlQuery(job->requestUrl()).queryItemValue(u"id"_s);
    const int id = idText.toInt(&isNumber);
    const QString origin = originOf(job->initiator());
    if (origin != mtServiceOrigin()) {
        m_refusals.write(u"peticion rechazada: origen "_s
                         + (origin.isEmpty() ? job->initiator().toString(QUrl::FullyEncoded) : origin));
        if (isNumber)
            replyScript(job, MtGeoBridge::answerScript(id, false, 0, 0, 0, 1));
        else
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    if (!isNumber) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    if (m_waiting >= kMaxWaiting) {
        m_refusals.write(u"peticion rechazada: %1 en espera"_s.arg(m_waiting));
        replyScript(job, MtGeoBridge::answerScript(id, false, 0, 0, 0, 2));
        return;
    }
    // The job goes away with its document; a late answer is then dropped.
    ++m_waiting;
    QPointer<QWebEngineUrlRequestJob> waiting(job);
    auto done = std::make_shared<bool>(false);
    auto release = [self = QPointer(this), done] {
        if (self && !std::exchange(*done, true))
            --self->m_waiting;
    };
    connect(job, &QObject::destroyed, this, release);
    m_bridge.pageRequest(QJsonObject{{u"id"_s, id}}, [waiting, release](const QString &script) {
        release();
        if (waiting)
            replyScript(waiting, script);
    });
}

} // namespace ordalis
