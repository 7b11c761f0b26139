#include "no_internet.h"

#include "base/app_locale.h"
#include "base/lang.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace ordalis {

NoInternet::NoInternet(QObject *parent) : NoInternet(AppLocale::appLanguage(), parent)
{}

NoInternet::NoInternet(const QString &languageCode, QObject *parent)
    : QObject(parent), m_title(Lang::t(u"no_internet_title"_s, languageCode)),
      m_subtitle(Lang::t(u"no_internet_subtitle"_s, languageCode)),
      m_retryLabel(Lang::t(u"no_internet_retry"_s, languageCode))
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
