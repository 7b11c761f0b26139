#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class QObject;
class QQuickItem;

namespace ordalis::testing {
class AppHarness;
}

namespace ordalis::bench {

class LineClock;

// The app's root navigator as a user meets it: links followed in the page on
// top push pages, the back gesture pops them. Times are on the bench clock,
// read only from what the app shows: its navigator, its web views' own load
// signals and its console lines.
class PageStack
{
public:
    struct Pushed
    {
        double clickAt = 0;
        double loadAt = 0;
        std::optional<double> titleAt;
        QString title;
    };

    PageStack(testing::AppHarness &app, LineClock &lines) : m_app(app), m_lines(lines) {}

    // Pages on the navigator, the tab host included.
    int depth() const;
    // The web view on top: the Explore tab's while nothing is pushed.
    QObject *topWebView() const;

    // The page on top clicks a link to url. Waits until a page has been
    // pushed for it and has loaded and, with waitForTitle, until the title
    // shows in its top bar. With userClick the link is clicked with the
    // mouse also on the tabs (from a pushed page it always is).
    std::optional<Pushed> pushFromTop(const QUrl &url, bool waitForTitle, QString &error, bool userClick = false);
    struct Cycles
    {
        int failures = 0;
        QString firstError;
    };
    // count cycles of pushing a page for url from the page on top and
    // popping it; a cycle that fails is cleaned up so as not to skew the
    // next ones, and said on stderr.
    Cycles pushAndPop(const QUrl &url, int count, bool userClick);

    // Pops the page on top with the back gesture and waits until it is gone.
    // how names the gesture used.
    bool popTop(QString &error, QString *how = nullptr);

private:
    QObject *navigator() const;
    QQuickItem *topPage() const;

    testing::AppHarness &m_app;
    LineClock &m_lines;
};

} // namespace ordalis::bench
