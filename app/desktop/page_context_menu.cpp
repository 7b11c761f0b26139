/*
 * Takes a right click from the request to its effect. request() copies what was clicked and builds
 * the entries, entries() turns them into labels for QML, and choose() receives an index into that
 * same list. A choice is then either handed to another object of the app or sent out as a signal
 * that names the view. The view is held weakly, so a choice made after it is gone does nothing.
 */
#include "page_context_menu.h"

#include "base/app_locale.h"
#include "base/lang.h"
#include "permissions.h"
#include "shell/short_notice.h"
#include "web/spell_check.h"
#include "web/web_view_adapter.h"

#include <QVariantMap>
#include <QWebEngineContextMenuRequest>
#include <QWebEnginePage>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

// The engine's action for an entry that it carries out itself.
QWebEnginePage::WebAction webActionOf(ContextMenuAction action)
{
    // Each action is listed and there is no default branch, so a compiler that checks enum
    // switches can point out a new one left without a decision. The last group has no engine
    // action.
    switch (action) {
    case ContextMenuAction::Cut:
        return QWebEnginePage::Cut;
    case ContextMenuAction::Copy:
        return QWebEnginePage::Copy;
    case ContextMenuAction::Paste:
        return QWebEnginePage::Paste;
    case ContextMenuAction::SelectAll:
        return QWebEnginePage::SelectAll;
    case ContextMenuAction::CopyLink:
        return QWebEnginePage::CopyLinkToClipboard;
    case ContextMenuAction::CopyImage:
        return QWebEnginePage::CopyImageToClipboard;
    case ContextMenuAction::SaveImage:
        return QWebEnginePage::DownloadImageToDisk;
    case ContextMenuAction::ReplaceWord:
    case ContextMenuAction::NoSuggestions:
    case ContextMenuAction::AddToDictionary:
    case ContextMenuAction::OpenLinkInBrowser:
    case ContextMenuAction::Permissions:
        break;
    }
    return QWebEnginePage::NoWebAction;
}

} // namespace

QVariantList PageContextMenu::entries() const
{
    // Read on each call, so the labels follow the app's language as it is when QML asks for them.
    const QString language = AppLocale::appLanguage();
    QVariantList list;
    for (const ContextMenuEntry &entry : m_entries) {
        // A suggested word is shown as it stands; the other labels are looked up by key.
        const QString label = entry.action == ContextMenuAction::ReplaceWord
                                  ? entry.word
                                  : Lang::t(contextMenuLabelKey(entry.action), language);
        list.append(QVariantMap{{u"label"_s, label}, {u"enabled"_s, entry.enabled}});
    }
    return list;
}

QString PageContextMenu::accessibleName() const
{
    return Lang::t(u"a11y_context_menu"_s, AppLocale::appLanguage());
}

void PageContextMenu::request(QObject *view, QWebEngineContextMenuRequest *request, QPointF scenePosition)
{
    if (!view || !request)
        return;
    // The request lives only as long as the engine's signal: all it says
    // is read now.
    m_view = view;
    m_entries = contextMenuEntries(ContextMenuTarget::of(*request));
    m_linkUrl = request->linkUrl();
    m_mediaUrl = request->mediaUrl();
    m_position = scenePosition;
    // Sent before menuRequested so that QML has the new entries and position when the menu pops
    // up, and sent for an empty list too, so that the entries of the click before do not linger.
    emit menuChanged();
    if (!m_entries.isEmpty())
        emit menuRequested();
}

void PageContextMenu::choose(int index)
{
    // The index comes from QML and is checked against the current list; a disabled entry is
    // ignored as well.
    if (index < 0 || index >= m_entries.size() || !m_view || !m_entries.at(index).enabled)
        return;
    const ContextMenuAction action = m_entries.at(index).action;
    if (action == ContextMenuAction::ReplaceWord) {
        emit replaceWordRequested(m_view, m_entries.at(index).word);
        return;
    }
    if (action == ContextMenuAction::AddToDictionary) {
        SpellCheck::instance().addWord(m_entries.at(index).word);
        return;
    }
    if (action == ContextMenuAction::Permissions) {
        Permissions::instance().openSheet();
        return;
    }
    // The adapter is null when the view has no such property, so both uses below check it first.
    auto *adapter = m_view->property("adapter").value<WebViewAdapter *>();
    if (action == ContextMenuAction::OpenLinkInBrowser) {
        if (adapter)
            adapter->openLinkInBrowser(m_linkUrl);
        return;
    }
    // The image's file is the user's pick, as a click on a download link is.
    if (action == ContextMenuAction::SaveImage && adapter)
        adapter->expectDownload(m_mediaUrl);
    // Must follow expectDownload(): a directly connected slot runs inside this emit, and the
    // download could otherwise start before the adapter expects it.
    emit webActionRequested(m_view, webActionOf(action));
    if (action == ContextMenuAction::CopyLink)
        ShortNotice::instance().showText(u"notice_link_copied"_s);
}

} // namespace ordalis
