#include "window/storage_notice.h"

#include "base/app_locale.h"
#include "base/lang.h"
#include "base/qml_singleton.h"
#include "web/kept_storage.h"

using namespace Qt::StringLiterals;

namespace ordalis {

StorageNotice &StorageNotice::instance()
{
    static auto *notice = new StorageNotice;
    return *notice;
}

StorageNotice *StorageNotice::create(QQmlEngine *, QJSEngine *)
{
    return keptQmlSingleton(instance());
}

void StorageNotice::announce(const KeptStorage &kept)
{
    const QString text = kept.notice(AppLocale::appLanguage());
    if (text == m_text)
        return;
    m_text = text;
    emit changed();
}

QString StorageNotice::closeText() const
{
    return Lang::t(u"storage_notice_close"_s, AppLocale::appLanguage());
}

void StorageNotice::dismiss()
{
    if (m_text.isEmpty())
        return;
    m_text.clear();
    emit changed();
}

} // namespace ordalis
