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

// Schemes the web engine loads itself. A link in any other scheme (tel:,
// mailto:, sms:, ...) cannot be shown in a page; only the system can open it.
bool isWebEngineScheme(const QUrl &url);

// The link leaves the app: the service marks it so (mtEsLinkExterno), or the
// web engine cannot load its scheme.
bool opensOutside(const QUrl &url, const QString &address);

// Opens a strictly parsed address in its external application. An address
// that does not parse, or a launcher failure, is dropped silently; one whose
// scheme may not be launched is logged through log (when given).
void mtAbrirExterno(const QString &address, UrlLauncher &launcher, void (*log)(const QString &) = nullptr);

// A server redirect led a page to a link that leaves the app: logged and
// opened outside like a followed link.
void openRedirectOutside(const QUrl &url, UrlLauncher &launcher, void (*log)(const QString &));

// Another site's web page that the user's click asked for (a new window, or
// a frame moving the whole page): handed to the desktop's browser.
void openWebPageInBrowser(const QUrl &url, UrlLauncher &launcher, void (*log)(const QString &));

// The user chose "open in browser" for a link in a page's context menu:
// logged and handed to the desktop like any link that leaves the app.
void openChosenLinkInBrowser(const QUrl &url, UrlLauncher &launcher, void (*log)(const QString &));

// "medium", "heavy", "selection" (any case, trimmed); anything else is light.
HapticKind hapticKindFromType(const QString &type);
void mtHapticDesdeTipo(const QString &type, Haptics &haptics);

// Six light impacts 177 ms apart (0, 177, ... 885 ms). Runs on the event
// loop; stops early if context is destroyed, otherwise calls done (optional)
// about 1062 ms after the start. haptics must outlive context's timers.
void mtVibrarLargo(Haptics &haptics, QObject *context, std::function<void()> done = {});

} // namespace ordalis
