#pragma once

#include "platform/haptics.h"
#include "platform/url_launcher.h"

#include <QString>
#include <QUrl>

#include <functional>

class QObject;

namespace ordalis {

// http(s), tel, mailto and sms only: other schemes (file:, javascript:, ...)
// could open local content from a link any frame can forge.
bool isExternallyLaunchable(const QUrl &url);

// Opens a strictly parsed address in its external application; an address
// that does not parse or is not launchable, or a launcher failure, is
// dropped silently.
void mtAbrirExterno(const QString &address, UrlLauncher &launcher);

// "medium", "heavy", "selection" (any case, trimmed); anything else is light.
HapticKind hapticKindFromType(const QString &type);
void mtHapticDesdeTipo(const QString &type, Haptics &haptics);

// Six light impacts 177 ms apart (0, 177, ... 885 ms). Runs on the event
// loop; stops early if context is destroyed, otherwise calls done (optional)
// about 1062 ms after the start. haptics must outlive context's timers.
void mtVibrarLargo(Haptics &haptics, QObject *context, std::function<void()> done = {});

} // namespace ordalis
