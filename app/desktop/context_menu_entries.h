#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <QWebEngineContextMenuRequest>

namespace ordalis {

// What the user right-clicked in a page, as the engine tells it.
struct ContextMenuTarget
{
    bool editable = false;
    QString selectedText;
    QUrl linkUrl;
    QWebEngineContextMenuRequest::MediaType mediaType = QWebEngineContextMenuRequest::MediaTypeNone;
    QUrl mediaUrl;
    QWebEngineContextMenuRequest::EditFlags editFlags;

    static ContextMenuTarget of(const QWebEngineContextMenuRequest &request);
};

// The app's own context menu: editing in fields, copying, a link's address
// or the browser, an image's copy or file; on the bare page, the app's own
// settings. Nothing that navigates the page or shows its insides (back,
// forward, source, inspect, new window).
enum class ContextMenuAction {
    Cut,
    Copy,
    Paste,
    SelectAll,
    CopyLink,
    OpenLinkInBrowser,
    CopyImage,
    SaveImage,
    Permissions,
};

struct ContextMenuEntry
{
    ContextMenuAction action;
    bool enabled = true;

    friend bool operator==(const ContextMenuEntry &, const ContextMenuEntry &) = default;
};

// The entries for target, in the order shown.
QList<ContextMenuEntry> contextMenuEntries(const ContextMenuTarget &target);

// The entry's label: "lang" key.
QString contextMenuLabelKey(ContextMenuAction action);

} // namespace ordalis
