#include "frame_reports.h"

#include "base/service_config.h"
#include "page_scheme.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QUuid>
#include <QWebEngineUrlRequestJob>

using namespace Qt::StringLiterals;

namespace ordalis {

void FrameReports::registerScheme()
{
    registerPageScheme(kScheme);
}

FrameReports &FrameReports::instance()
{
    static auto *reports = [] {
        auto *created = new FrameReports;
        created->setParent(QCoreApplication::instance());
        return created;
    }();
    return *reports;
}

QString FrameReports::enlist(QObject *view, Receiver receive)
{
    const QString token = QUuid::createUuid().toString(QUuid::Id128);
    m_views.insert(token, {view, std::move(receive)});
    QObject::connect(view, &QObject::destroyed, this, [this, token] { m_views.remove(token); });
    return token;
}

void FrameReports::requestStarted(QWebEngineUrlRequestJob *job)
{
    // The token rides in the one header a page's request may set without
    // asking the server first, and never in the address (which the page's
    // own resource timing would show).
    static const QRegularExpression tokenPattern(u"ordalis=([0-9a-f]{32})"_s);
    const QString type = QString::fromLatin1(job->requestHeaders().value("Content-Type"));
    const QRegularExpressionMatch match = tokenPattern.match(type);
    const auto entry = match.hasMatch() ? m_views.constFind(match.captured(1)) : m_views.constEnd();
    if (job->requestMethod() != "POST" || entry == m_views.constEnd() || !entry->view) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QUrl request = job->requestUrl();
    const QUrlQuery query(request);
    FrameReport report;
    report.kind = request.path() == "print"_L1 ? FrameReport::Kind::Print : FrameReport::Kind::Navigation;
    report.url = QUrl(query.queryItemValue(u"url"_s, QUrl::FullyDecoded));
    report.activated = query.queryItemValue(u"active"_s) == "1"_L1;
    report.origin = originOf(job->initiator());
    auto *body = new QBuffer(job);
    body->open(QIODevice::ReadOnly);
    job->reply("text/plain", body);
    entry->receive(report);
}

} // namespace ordalis
