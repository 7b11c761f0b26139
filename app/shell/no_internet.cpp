#include "no_internet.h"

#include "base/app_locale.h"
#include "base/lang.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

// What the screen shows for each reason.
struct Looks
{
    const char *titleKey;
    const char *subtitleKey; // %1: the host, for a certificate
    const char *picture;
};

const Looks &looks(NoInternet::Reason reason)
{
    static const Looks noConnection{"no_internet_title", "no_internet_subtitle", "nointernet.png"};
    static const Looks untrusted{"untrusted_title", "untrusted_subtitle", "untrusted.png"};
    static const Looks stopped{"page_stopped_title", "page_stopped_subtitle", "stopped.png"};
    switch (reason) {
    case NoInternet::Untrusted:
        return untrusted;
    case NoInternet::Stopped:
        return stopped;
    case NoInternet::NoConnection:
        break;
    }
    return noConnection;
}

} // namespace

NoInternet::NoInternet(QObject *parent) : NoInternet(AppLocale::appLanguage(), parent)
{}

NoInternet::NoInternet(const QString &languageCode, QObject *parent) : QObject(parent), m_language(languageCode)
{
    m_wait.setSingleShot(true);
    m_wait.setInterval(kBusyMs);
    connect(&m_wait, &QTimer::timeout, this, [this] {
        QPointer<NoInternet> self(this);
        emit retry();
        // The retry usually removes this screen; if it stays, the button comes back.
        if (self)
            setBusy(false);
    });
}

void NoInternet::setReason(Reason reason)
{
    if (m_reason == reason)
        return;
    m_reason = reason;
    emit textsChanged();
}

void NoInternet::setHost(const QString &host)
{
    if (m_host == host)
        return;
    m_host = host;
    emit textsChanged();
}

QString NoInternet::title() const
{
    return Lang::t(QString::fromLatin1(looks(m_reason).titleKey), m_language);
}

QString NoInternet::subtitle() const
{
    const QString text = Lang::t(QString::fromLatin1(looks(m_reason).subtitleKey), m_language);
    return m_reason == Untrusted ? text.arg(m_host) : text;
}

QUrl NoInternet::picture() const
{
    return QUrl(u"qrc:/Ordalis/App/assets/"_s + QString::fromLatin1(looks(m_reason).picture));
}

QString NoInternet::retryLabel() const
{
    return Lang::t(u"no_internet_retry"_s, m_language);
}

void NoInternet::tap()
{
    if (m_busy)
        return;
    setBusy(true);
    m_wait.start();
}

void NoInternet::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

} // namespace ordalis
