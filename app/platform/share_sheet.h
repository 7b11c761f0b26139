#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace ordalis {

// The system share sheet: hands one address or some files to the user's
// choice of action. `sharePositionOrigin` is the rectangle, in window
// coordinates, that a popover-style sheet points at.
class ShareSheet
{
public:
    // Called once per request: empty text when the sheet was shown,
    // otherwise why it could not be.
    using Done = std::function<void(const QString &error)>;

    virtual ~ShareSheet() = default;

    virtual void shareUri(const QUrl &uri, const QRectF &sharePositionOrigin, Done done) = 0;
    virtual void shareFiles(const QStringList &paths, const QRectF &sharePositionOrigin, Done done) = 0;

    // The app window's size in device-independent pixels; empty when there
    // is no window yet.
    virtual QSizeF windowLogicalSize() const = 0;
};

// The in-app sheet of this process.
ShareSheet &systemShareSheet();

} // namespace ordalis
