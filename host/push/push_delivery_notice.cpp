#include "push/push_delivery_notice.h"

#include "base/app_locale.h"
#include "base/lang.h"
#include "base/qml_singleton.h"

using namespace Qt::StringLiterals;

namespace ordalis {

PushDeliveryNotice &PushDeliveryNotice::instance()
{
    static auto *notice = new PushDeliveryNotice;
    return *notice;
}

PushDeliveryNotice *PushDeliveryNotice::create(QQmlEngine *, QJSEngine *)
{
    return keptQmlSingleton(instance());
}

QString PushDeliveryNotice::title() const
{
    return Lang::t(u"push_sin_distribuidor"_s, AppLocale::appLanguage());
}

QString PushDeliveryNotice::detail() const
{
    return Lang::t(u"push_sin_distribuidor_detalle"_s, AppLocale::appLanguage());
}

QString PushDeliveryNotice::closeText() const
{
    return Lang::t(u"push_aviso_entendido"_s, AppLocale::appLanguage());
}

void PushDeliveryNotice::show()
{
    if (m_open)
        return;
    m_open = true;
    emit openChanged();
}

void PushDeliveryNotice::close()
{
    if (!m_open)
        return;
    m_open = false;
    emit openChanged();
}

} // namespace ordalis
