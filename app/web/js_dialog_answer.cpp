#include "js_dialog_answer.h"

using namespace Qt::StringLiterals;

namespace ordalis {

QString jsDialogKindName(JsDialogKind kind)
{
    switch (kind) {
    case JsDialogKind::Alert:
        return u"alert"_s;
    case JsDialogKind::Confirm:
        return u"confirm"_s;
    case JsDialogKind::Prompt:
        return u"prompt"_s;
    }
    return {};
}

JsDialogAnswer pageAnswerFor(JsDialogKind kind, const JsDialogAnswer &user)
{
    switch (kind) {
    case JsDialogKind::Alert:
        return {true, {}, user.silence};
    case JsDialogKind::Confirm:
        return {user.accepted, {}, user.silence};
    case JsDialogKind::Prompt:
        return {true, user.accepted && !user.text.isNull() ? user.text : u""_s, user.silence};
    }
    return {};
}

} // namespace ordalis
