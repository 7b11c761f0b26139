#include "push/push_permission_prompt.h"

#include "base/app_locale.h"
#include "base/lang.h"
#include "base/qml_singleton.h"

using namespace Qt::StringLiterals;

namespace ordalis {

PushPermissionPrompt &PushPermissionPrompt::instance()
{
    static auto *prompt = new PushPermissionPrompt;
    return *prompt;
}

PushPermissionPrompt *PushPermissionPrompt::create(QQmlEngine *, QJSEngine *)
{
    return keptQmlSingleton(instance());
}

void PushPermissionPrompt::ask(std::function<void(PermissionAnswer)> answer)
{
    m_waiting.push_back(std::move(answer));
    if (m_waiting.size() == 1)
        emit openChanged();
}

void PushPermissionPrompt::answer(bool allowed)
{
    reply(allowed ? PermissionAnswer::Allowed : PermissionAnswer::Refused);
}

void PushPermissionPrompt::dismiss()
{
    reply(PermissionAnswer::Dismissed);
}

void PushPermissionPrompt::reply(PermissionAnswer answer)
{
    if (m_waiting.empty())
        return;
    const auto waiting = std::exchange(m_waiting, {});
    emit openChanged();
    for (const auto &done : waiting)
        done(answer);
}

QString PushPermissionPrompt::title() const
{
    return Lang::t(u"push_prompt"_s, AppLocale::appLanguage());
}

QString PushPermissionPrompt::detail() const
{
    return Lang::t(u"push_prompt_detalle"_s, AppLocale::appLanguage());
}

QString PushPermissionPrompt::allowText() const
{
    return Lang::t(u"permission_allow"_s, AppLocale::appLanguage());
}

QString PushPermissionPrompt::denyText() const
{
    return Lang::t(u"permission_deny"_s, AppLocale::appLanguage());
}

QString PushPermissionPrompt::closeText() const
{
    return Lang::t(u"permission_close"_s, AppLocale::appLanguage());
}

} // namespace ordalis
