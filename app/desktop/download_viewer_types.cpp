#include "download_viewer_types.h"

#include "download_names.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

// Types a viewer shows and nothing runs: documents, images, calendars, text.
// Scalable images are left out (a browser shows them, scripts and all).
bool isViewerType(const QMimeType &type)
{
    static const QSet<QString> viewable = {
        u"application/pdf"_s,
        u"application/rtf"_s,
        u"application/vnd.oasis.opendocument.text"_s,
        u"application/vnd.oasis.opendocument.spreadsheet"_s,
        u"application/vnd.oasis.opendocument.presentation"_s,
        u"application/vnd.oasis.opendocument.graphics"_s,
        u"application/vnd.openxmlformats-officedocument.wordprocessingml.document"_s,
        u"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"_s,
        u"application/vnd.openxmlformats-officedocument.presentationml.presentation"_s,
        u"application/msword"_s,
        u"application/vnd.ms-excel"_s,
        u"application/vnd.ms-powerpoint"_s,
        u"image/png"_s,
        u"image/jpeg"_s,
        u"image/gif"_s,
        u"image/webp"_s,
        u"image/bmp"_s,
        u"image/tiff"_s,
        u"text/calendar"_s,
        u"text/plain"_s,
        u"text/csv"_s,
    };
    return type.isValid() && viewable.contains(type.name());
}

// Containers whose content alone does not say which document they hold
// (an office document is a zip or an OLE file): the name tells.
bool isDocumentContainer(const QMimeType &type)
{
    return type.name() == "application/zip"_L1 || type.name() == "application/x-ole-storage"_L1;
}

} // namespace

bool opensInViewer(const QString &path)
{
    const QFileInfo file(path);
    if (!file.isFile() || isLaunchableName(file.fileName()))
        return false;
    const QMimeDatabase types;
    const QMimeType held = types.mimeTypeForFile(file, QMimeDatabase::MatchContent);
    const QMimeType named = types.mimeTypeForFile(file, QMimeDatabase::MatchExtension);
    // A name without a known ending says nothing the opener could go by.
    const bool nameAgrees = named.isDefault() || isViewerType(named);
    if (isViewerType(held))
        return nameAgrees;
    return isDocumentContainer(held) && isViewerType(named) && named.inherits(held.name());
}

} // namespace ordalis
