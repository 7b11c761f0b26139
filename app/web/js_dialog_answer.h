#pragma once

#include "platform/web_view_commands.h"

#include <QString>

namespace ordalis {

// "alert", "confirm" or "prompt".
QString jsDialogKindName(JsDialogKind kind);

// What the page's alert/confirm/prompt call gets for the user's answer. A
// confirm is true only for OK; a prompt always gets text (empty on Cancel or
// when dismissed), never null, so its reply is always an accepting one.
JsDialogAnswer pageAnswerFor(JsDialogKind kind, const JsDialogAnswer &user);

} // namespace ordalis
