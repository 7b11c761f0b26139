/*
 * Connects to a view's load and title signals and keeps the first time of each outcome; later
 * signals of the same kind change nothing.
 */
#include "load_watch.h"

#include "bench_clock.h"

#include <QVariant>

namespace ordalis::bench {

LoadWatch::LoadWatch(QObject *webView, QObject *parent) : QObject(parent), m_view(webView)
{
    if (!webView)
        return;
    // The view's class is private to the engine: connect by signature.
    const bool loading = connect(webView, SIGNAL(loadingChanged(QWebEngineLoadingInfo)), this,
                                 SLOT(onLoadingChanged(QWebEngineLoadingInfo)));
    // A string-based connect returns false when the signal does not exist, which is how an
    // unsuitable object ends up not attached.
    const bool title = connect(webView, SIGNAL(titleChanged()), this, SLOT(onTitleChanged()));
    m_attached = loading && title;
}

void LoadWatch::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    const double now = BenchClock::elapsedMs();
    // Success and failure are stamped independently, so one watch can hold both.
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus && !m_succeeded) {
        m_succeeded = now;
        m_succeededUrl = info.url();
    } else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && !m_failed) {
        m_failed = now;
    }
}

void LoadWatch::onTitleChanged()
{
    if (m_titled || !m_view)
        return;
    const QString title = m_view->property("title").toString();
    // An empty title does not use up the stamp; the next change is looked at again.
    if (title.isEmpty())
        return;
    m_titled = BenchClock::elapsedMs();
    m_title = title;
}

} // namespace ordalis::bench
