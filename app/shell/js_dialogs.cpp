#include "js_dialogs.h"

#include "base/app_locale.h"
#include "base/lang.h"

#include <QQmlEngine>

using namespace Qt::StringLiterals;

namespace ordalis {

JsDialogs &JsDialogs::instance()
{
    static auto *dialogs = new JsDialogs;
    return *dialogs;
}

void JsDialogs::present(const JsDialogRequest &request, bool enterAccepts,
                        std::function<void(const JsDialogAnswer &)> reply)
{
    m_queue.push_back({request, enterAccepts, std::move(reply)});
    if (m_queue.size() == 1)
        emit currentChanged();
}

QString JsDialogs::silenceLabel()
{
    return Lang::t(u"dialog_silence"_s, AppLocale::appLanguage());
}

QString JsDialogs::accessibleTitle() const
{
    if (!isOpen())
        return {};
    if (!foreignOrigin().isEmpty())
        return foreignOrigin();
    switch (m_queue.front().request.kind) {
    case JsDialogKind::Alert:
        return Lang::t(u"a11y_alert"_s, AppLocale::appLanguage());
    case JsDialogKind::Confirm:
        return Lang::t(u"a11y_confirm"_s, AppLocale::appLanguage());
    case JsDialogKind::Prompt:
        return Lang::t(u"a11y_prompt"_s, AppLocale::appLanguage());
    }
    return {};
}

QString JsDialogs::acceptText() const
{
    const QString own = isOpen() ? m_queue.front().request.acceptText : QString();
    return own.isEmpty() ? u"OK"_s : own;
}

QString JsDialogs::rejectText() const
{
    const QString own = isOpen() ? m_queue.front().request.rejectText : QString();
    return own.isEmpty() ? u"Cancelar"_s : own;
}

QString JsDialogs::rejectAccessibleName() const
{
    const QString own = isOpen() ? m_queue.front().request.rejectText : QString();
    return own.isEmpty() ? Lang::t(u"a11y_cancel"_s, AppLocale::appLanguage()) : own;
}

void JsDialogs::answer(bool accepted, const QString &text, bool silence, bool dismissed)
{
    if (m_queue.empty())
        return;
    Pending done = std::move(m_queue.front());
    m_queue.pop_front();
    emit currentChanged();
    const bool isPrompt = done.request.kind == JsDialogKind::Prompt;
    if (done.reply)
        done.reply({accepted, isPrompt && accepted ? text : QString(), silence && done.request.offerSilence,
                    dismissed && !accepted});
}

} // namespace ordalis
