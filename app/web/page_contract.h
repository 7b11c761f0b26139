#pragma once

#include "channel_messages.h"
#include "channel_table.h"
#include "page_kind.h"
#include "platform/web_view_commands.h"

#include <QString>
#include <QStringList>

namespace ordalis {

// Selection-suppressing style sheet variants (see each page kind).
enum class StyleVariant { A, B, C };

// Scripts the shell runs in pages. Texts are part of the page contract.
namespace scripts {
QString isIosApp();
QString styleSheet(StyleVariant variant);
QString consoleHook();
QString avatarProbe();
QString ultimoModoRead();
QString appTitleRead();
inline constexpr auto kNoTitleTag = u"__MT_NO_TAG__";
QString documentTitleRead();
QString hideTopBarRead();
QString estadoPresenceRead();
QString estadoTextRead();
QString estadoDotColorRead();
QString exploreScrollTop();
QString perfilScrollTop();
QString burbujaTurnos(int count);
QString pageStop();
} // namespace scripts

// A markup read's result as text with every double quote removed.
QString markupText(const ScriptResult &result);
// A presence test counts as true when its text contains "1".
bool presenceTrue(const QString &text);

} // namespace ordalis
