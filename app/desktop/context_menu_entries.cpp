/*
 * Turns a right-click into an ordered list of menu entries in two steps: the engine's request is
 * first read into a plain ContextMenuTarget, and the entries are then worked out from that value
 * alone, with no live request needed. Editable content and page content take separate branches.
 * Labels are looked up apart from this, by action, and come back as keys rather than as text.
 */
#include "context_menu_entries.h"

#include "web/spell_check.h"

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

using Edit = QWebEngineContextMenuRequest::EditFlag;

// Only the desktop's browser takes a web address; other schemes (tel:,
// mailto:, javascript:, file:) have no place there.
bool opensInBrowser(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == "http"_L1 || scheme == "https"_L1);
}

} // namespace

ContextMenuTarget ContextMenuTarget::of(const QWebEngineContextMenuRequest &request)
{
    // Filled by position, so these values have to follow the order of the struct's fields.
    return {request.isContentEditable(), request.selectedText(),
            request.linkUrl(),           request.mediaType(),
            request.mediaUrl(),          request.editFlags(),
            request.misspelledWord(),    request.spellCheckerSuggestions()};
}

QList<ContextMenuEntry> contextMenuEntries(const ContextMenuTarget &target)
{
    using A = ContextMenuAction;
    const auto can = [&target](Edit flag) { return target.editFlags.testFlag(flag); };
    // A field gets its editing and nothing else: a link or an image in
    // editable content is text being written. A marked word's proposals and
    // "add to the dictionary" come first, as browsers put them.
    if (target.editable) {
        QList<ContextMenuEntry> entries;
        if (const QString &word = target.misspelledWord; !word.isEmpty()) {
            // The cut comes before the empty ones are dropped: of seven proposals with the second
            // empty, the first five are taken and four are shown.
            for (const QString &suggestion : target.suggestions.mid(0, kMaxSpellingSuggestions)) {
                if (!suggestion.isEmpty())
                    entries.append({A::ReplaceWord, true, suggestion});
            }
            // Only proposals can be in the list so far, so this test has to stay ahead of the
            // other entries.
            if (entries.isEmpty())
                entries.append({A::NoSuggestions, false});
            if (SpellCheck::acceptableWord(word))
                entries.append({A::AddToDictionary, true, word});
        }
        // These four are listed even when the engine does not allow them, greyed through their
        // enabled flag.
        entries.append({{A::Cut, can(Edit::CanCut)},
                        {A::Copy, can(Edit::CanCopy)},
                        {A::Paste, can(Edit::CanPaste)},
                        {A::SelectAll, can(Edit::CanSelectAll)}});
        return entries;
    }

    QList<ContextMenuEntry> entries;
    // A selection of white space alone counts as none, so without a link or an image it leads to
    // Permissions.
    if (!target.selectedText.trimmed().isEmpty())
        entries.append({A::Copy});
    if (target.linkUrl.isValid() && !target.linkUrl.isEmpty()) {
        entries.append({A::CopyLink});
        if (opensInBrowser(target.linkUrl))
            entries.append({A::OpenLinkInBrowser});
    }
    // Independent of the link above: a linked image over an http address gives CopyLink,
    // OpenLinkInBrowser, CopyImage and SaveImage, in that order.
    if (target.mediaType == QWebEngineContextMenuRequest::MediaTypeImage && target.mediaUrl.isValid()
        && !target.mediaUrl.isEmpty())
        entries.append({{A::CopyImage}, {A::SaveImage}});
    // Nothing of the page's: the app's own.
    if (entries.isEmpty())
        entries.append({A::Permissions});
    return entries;
}

QString contextMenuLabelKey(ContextMenuAction action)
{
    switch (action) {
    case ContextMenuAction::ReplaceWord:
        return {};
    case ContextMenuAction::NoSuggestions:
        return u"menu_no_suggestions"_s;
    case ContextMenuAction::AddToDictionary:
        return u"menu_add_to_dictionary"_s;
    case ContextMenuAction::Cut:
        return u"menu_cut"_s;
    case ContextMenuAction::Copy:
        return u"menu_copy"_s;
    case ContextMenuAction::Paste:
        return u"menu_paste"_s;
    case ContextMenuAction::SelectAll:
        return u"menu_select_all"_s;
    case ContextMenuAction::CopyLink:
        return u"menu_copy_link"_s;
    case ContextMenuAction::OpenLinkInBrowser:
        return u"menu_open_in_browser"_s;
    case ContextMenuAction::CopyImage:
        return u"menu_copy_image"_s;
    case ContextMenuAction::SaveImage:
        return u"menu_save_image"_s;
    case ContextMenuAction::Permissions:
        return u"menu_permissions"_s;
    }
    return {};
}

} // namespace ordalis
