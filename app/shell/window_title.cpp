/*
 * Works out a window title from the page's title, its address and the tab's start address, and
 * keeps the window in step. Each setter ignores an equal value, stores a new one and calls apply,
 * which sets the title and then announces the change.
 */
#include "shell/window_title.h"

using namespace Qt::StringLiterals;

namespace ordalis {

WindowTitle::WindowTitle(QObject *parent) : QObject(parent)
{}

bool WindowTitle::isStartPage(const QUrl &pageUrl, const QUrl &startUrl)
{
    if (startUrl.isEmpty() || pageUrl.isEmpty())
        return false;
    auto documentOf = [](const QUrl &url) {
        QUrl document = url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::NormalizePathSegments);
        // A host with no path and the same host with "/" count as the same page.
        if (document.path().isEmpty())
            document.setPath(u"/"_s);
        return document;
    };
    return documentOf(pageUrl) == documentOf(startUrl);
}

QString WindowTitle::titleFor(const QString &pageTitle, const QUrl &pageUrl, const QUrl &startUrl)
{
    // One line, as title bars and task bars show it.
    const QString title = pageTitle.simplified();
    if (title.isEmpty() || isStartPage(pageUrl, startUrl))
        return QString::fromLatin1(kAppName);
    return title;
}

void WindowTitle::setWindow(QWindow *window)
{
    if (m_window == window)
        return;
    m_window = window;
    apply();
}

void WindowTitle::setPageTitle(const QString &title)
{
    if (m_pageTitle == title)
        return;
    m_pageTitle = title;
    apply();
}

void WindowTitle::setPageUrl(const QUrl &url)
{
    if (m_pageUrl == url)
        return;
    m_pageUrl = url;
    apply();
}

void WindowTitle::setStartUrl(const QUrl &url)
{
    if (m_startUrl == url)
        return;
    m_startUrl = url;
    apply();
}

void WindowTitle::apply()
{
    if (m_window)
        m_window->setTitle(text());
    // Emitted without a window too, since text depends on the other inputs alone.
    emit inputsChanged();
}

} // namespace ordalis
