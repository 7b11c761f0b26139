#pragma once

#include "bench_commands.h"
#include "line_clock.h"
#include "page_stack.h"
#include "working_day.h"

#include <QObject>
#include <QString>
#include <QUrl>

namespace ordalis::testing {
class AppHarness;
}

namespace ordalis::bench {

// The app's side of each benchmark command; BaselineBench answers the same
// commands for the bare engine (see bench/README.md):
//   nav PATH      the Explore tab follows a link to PATH: time until the
//                 pushed page has loaded and until its title shows; then back
//   open PATH     the page on top follows a link to PATH; the pushed page stays
//   close_all     back until only the tabs are left
//   turnos        the profile tab loads /turnos/?n=3, whose page posts
//                 "turnos:3"; waits for the pulsing dot
//   burst N       the Explore tab loads the bench page, which posts N numbered
//                 MTLOG messages at once; time until the last is logged
//   soak N PATH   N cycles of following a link to PATH and going back
//   counts        web views alive and live objects of the app's classes
//   quit
class AppDriver : public QObject, private BenchCommands
{
    Q_OBJECT

public:
    AppDriver(testing::AppHarness &app, QUrl origin);

    // Waits for the app's start-up to finish: the Explore tab's first page
    // loaded and the tab bar shown. Returns when, in ms since process start.
    std::optional<double> waitForStartup(int timeoutMs);

    void handle(const QStringList &words)
    {
        if (!m_day.handle(words))
            dispatchBenchCommand(*this, words);
    }

signals:
    void quitRequested();

private:
    QUrl address(const QString &path) const;

    // BenchCommands
    void nav(const QString &path) override;
    void open(const QString &path) override;
    void closeAll() override;
    void turnos() override;
    void burst(int count) override;
    void soak(int cycles, const QString &path) override;
    void counts() override;
    void quit() override;

    testing::AppHarness &m_app;
    QUrl m_origin;
    LineClock m_lines;
    PageStack m_pages;
    WorkingDay m_day;
};

} // namespace ordalis::bench
