#include "url_launcher.h"

#include <QDesktopServices>

namespace ordalis {

namespace {

// The desktop's handler for the scheme: the browser for web links, the
// telephony or mail application for the others.
class DesktopUrlLauncher final : public UrlLauncher
{
public:
    bool openExternal(const QUrl &url) override { return QDesktopServices::openUrl(url); }
};

} // namespace

UrlLauncher &systemUrlLauncher()
{
    static DesktopUrlLauncher launcher;
    return launcher;
}

} // namespace ordalis
