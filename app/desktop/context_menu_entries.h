#pragma once

#include <QList>
#include <QString>
#include <QStringList>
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
    // A word in a field that the spell-checker marked, and its proposals.
    QString misspelledWord;
    QStringList suggestions;

    static ContextMenuTarget of(const QWebEngineContextMenuRequest &request);
};

// The app's own context menu: editing in fields (after the spell-checker's
// proposals for a marked word), copying, a link's address or the browser, an
// image's copy or file; on the bare page, the app's own settings. Nothing that navigates the page or shows its insides
// (back, forward, source, inspect, new window).
enum class ContextMenuAction {
    // The marked word replaced with a proposal (the entry's word).
    ReplaceWord,
    // No proposal for the marked word: a line that says so.
    NoSuggestions,
    // The marked word (the entry's word) is right from now on.
    AddToDictionary,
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
    QString word{};

    friend bool operator==(const ContextMenuEntry &, const ContextMenuEntry &) = default;
};

// The spell-checker's proposals shown, at most.
constexpr qsizetype kMaxSpellingSuggestions = 5;

// The entries for target, in the order shown.
QList<ContextMenuEntry> contextMenuEntries(const ContextMenuTarget &target);

// The entry's label: "lang" key; empty for a proposal, whose label is its word.
QString contextMenuLabelKey(ContextMenuAction action);

} // namespace ordalis
