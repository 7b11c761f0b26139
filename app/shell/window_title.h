#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

namespace ordalis {

// The window's title follows the page on show, as a browser's window does:
// the page's own title as the page gives it ("Barbería Sur · Ordalis"), and
// the app's name on the tabs' start pages and for a page without a title.
class WindowTitle : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QWindow *window READ window WRITE setWindow NOTIFY inputsChanged)
    Q_PROPERTY(QString pageTitle READ pageTitle WRITE setPageTitle NOTIFY inputsChanged)
    Q_PROPERTY(QUrl pageUrl READ pageUrl WRITE setPageUrl NOTIFY inputsChanged)
    // The start page of the tab on show; empty for a pushed page.
    Q_PROPERTY(QUrl startUrl READ startUrl WRITE setStartUrl NOTIFY inputsChanged)
    Q_PROPERTY(QString text READ text NOTIFY inputsChanged)

public:
    static constexpr auto kAppName = "Ordalis";

    explicit WindowTitle(QObject *parent = nullptr);

    // The title for a page with that title and address, on a tab whose
    // start page is startUrl (empty: not a tab's page).
    static QString titleFor(const QString &pageTitle, const QUrl &pageUrl, const QUrl &startUrl);
    // The same page, whatever its query and fragment: a category of the
    // start page, a section of the profile page.
    static bool isStartPage(const QUrl &pageUrl, const QUrl &startUrl);

    QWindow *window() const { return m_window; }
    void setWindow(QWindow *window);
    QString pageTitle() const { return m_pageTitle; }
    void setPageTitle(const QString &title);
    QUrl pageUrl() const { return m_pageUrl; }
    void setPageUrl(const QUrl &url);
    QUrl startUrl() const { return m_startUrl; }
    void setStartUrl(const QUrl &url);
    QString text() const { return titleFor(m_pageTitle, m_pageUrl, m_startUrl); }

signals:
    void inputsChanged();

private:
    void apply();

    QPointer<QWindow> m_window;
    QString m_pageTitle;
    QUrl m_pageUrl;
    QUrl m_startUrl;
};

} // namespace ordalis
