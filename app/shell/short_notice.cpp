#include "short_notice.h"

#include "base/app_locale.h"
#include "base/lang.h"

namespace ordalis {

ShortNotice::ShortNotice(QObject *parent) : QObject(parent)
{
    m_hide.setSingleShot(true);
    m_hide.setInterval(kShownFor);
    connect(&m_hide, &QTimer::timeout, this, [this] {
        m_shown = false;
        emit changed();
    });
}

ShortNotice &ShortNotice::instance()
{
    static auto *notice = new ShortNotice;
    return *notice;
}

void ShortNotice::show(const QString &text)
{
    if (text.isEmpty())
        return;
    m_text = text;
    m_shown = true;
    m_hide.start();
    emit changed();
    emit said(m_text);
}

void ShortNotice::showText(const QString &key)
{
    show(Lang::t(key, AppLocale::appLanguage()));
}

} // namespace ordalis
