#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

#include <vector>

namespace ordalis {

// Adds Accept-Language to exactly the main-frame loads a page asked for, and
// to nothing else. A page announces the load with expect() just before it
// issues it; the first matching request consumes the entry.
class AcceptLanguageInterceptor : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void expect(const QUrl &url, const QByteArray &acceptLanguage);
    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

    // What the next main-frame request for url would be given, if anything;
    // consumes the entry like a real request.
    std::optional<QByteArray> take(const QUrl &url);

private:
    struct Pending
    {
        QUrl url;
        QByteArray value;
        QDeadlineTimer expiry;
    };
    std::vector<Pending> m_pending;
};

} // namespace ordalis
