#pragma once

#include <QUrl>

namespace ordalis {

// Opens an address in the external application that handles its scheme.
class UrlLauncher
{
public:
    virtual ~UrlLauncher() = default;
    // Returns whether an application took it.
    virtual bool openExternal(const QUrl &url) = 0;
};

UrlLauncher &systemUrlLauncher();

} // namespace ordalis
