#pragma once

#include <QString>
#include <QUrl>

namespace ordalis {

// The site a download's bytes came from, as its notice names it: nothing
// for the service's own files; for another site its host in ASCII (so that
// look-alike letters show), with the port when the address gives one. A
// blob: address is its maker's; an address of no site at all (data:) is
// another site's too, just without a name.
struct DownloadSite
{
    bool foreign = false;
    QString host;
};

DownloadSite downloadSiteOf(const QUrl &url);

} // namespace ordalis
