/*
 * Holds the state of one search and turns the bar's input into findRequested signals; the counts
 * come back later through reportResult(). A search is tied to the view that was on show when the
 * bar opened, so a change of page ends it instead of carrying it over. Old counts are dropped
 * before a new text is searched, which keeps the label empty until the next answer.
 */
#include "find_in_page.h"

#include "base/app_locale.h"
#include "base/lang.h"

using namespace Qt::StringLiterals;

namespace ordalis {

FindInPage::FindInPage(QObject *parent) : QObject(parent), m_language(AppLocale::appLanguage())
{}

QString FindInPage::labelFor(const QString &text, bool answered, int activeMatch, int matchCount,
                             const QString &language)
{
    if (text.isEmpty() || !answered)
        return {};
    if (matchCount <= 0)
        return Lang::t(u"find_none"_s, language);
    // The active match is held between 1 and the count: an answer of 0 with 12 matches gives 1 and
    // 12, and 15 with 12 gives 12 and 12.
    return Lang::t(u"find_count"_s, language).arg(qBound(1, activeMatch, matchCount)).arg(matchCount);
}

void FindInPage::setLanguage(const QString &language)
{
    if (language == m_language)
        return;
    m_language = language;
    emit resultChanged();
}

void FindInPage::setViewOnShow(QObject *view)
{
    if (view == m_viewOnShow)
        return;
    m_viewOnShow = view;
    emit viewOnShowChanged();
    if (m_open && view != m_view)
        close();
}

void FindInPage::show()
{
    if (!m_viewOnShow)
        return;
    if (!m_open) {
        m_open = true;
        m_view = m_viewOnShow;
        emit openChanged();
        setResult(false, 0, 0);
        if (!m_text.isEmpty())
            search(false);
    }
    // Also sent when the bar is already open, so a second Ctrl+F brings the keys back to the
    // field.
    emit focusRequested();
}

void FindInPage::close()
{
    if (!m_open)
        return;
    // The view must be told before m_view is cleared, since the signal names it.
    if (m_view)
        emit findRequested(m_view, QString(), false);
    m_open = false;
    m_view = nullptr;
    setResult(false, 0, 0);
    emit openChanged();
}

void FindInPage::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged();
    setResult(false, 0, 0);
    if (m_open)
        search(false);
}

void FindInPage::findNext()
{
    if (m_open && !m_text.isEmpty())
        search(false);
}

void FindInPage::findPrevious()
{
    if (m_open && !m_text.isEmpty())
        search(true);
}

void FindInPage::reportResult(QObject *view, int activeMatch, int matchCount)
{
    // An empty text also turns an answer down: it belongs to a search the user has since erased.
    if (!m_open || !view || view != m_view || m_text.isEmpty())
        return;
    setResult(true, qMax(0, activeMatch), qMax(0, matchCount));
}

void FindInPage::search(bool backward)
{
    if (!m_view) {
        // The page went while the bar was open.
        close();
        return;
    }
    // Empty text takes the highlight off.
    emit findRequested(m_view, m_text, backward);
}

void FindInPage::setResult(bool answered, int activeMatch, int matchCount)
{
    // The label, the counts and the language share resultChanged, so an unchanged result stays
    // silent.
    if (answered == m_answered && activeMatch == m_activeMatch && matchCount == m_matchCount)
        return;
    m_answered = answered;
    m_activeMatch = activeMatch;
    m_matchCount = matchCount;
    emit resultChanged();
}

} // namespace ordalis
