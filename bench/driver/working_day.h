#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace ordalis::testing {
class AppHarness;
}

namespace ordalis::bench {

class PageStack;

// What a person does with the app over a working day, one kind of action
// per command; bench/run.py interleaves them and takes the network down and
// up around "drop" and "recover" (see bench/README.md). Only the app
// answers these: the bare engine does the page loads alone.
//   day_cycles N PATH  N pages pushed by the user's click on a link to PATH,
//                      each popped with the back gesture
//   tabs N             N switches between the two tabs, clicked on the tab bar
//   subscribe          signs in on the profile tab and turns notifications
//                      on: the app's push subscription reaches the service
//   pushes N           the service sends N push messages to the app, through
//                      the distributor, each shown as a notification
//   drop               (the network is down) the Explore page is reloaded
//                      (F5) and shows the offline screen
//   recover            (the network is back) a click on the offline screen's
//                      retry brings the Explore page back
//   minimize N         the window is minimised and restored N times
class WorkingDay
{
public:
    WorkingDay(testing::AppHarness &app, PageStack &pages, QUrl origin);

    // False when the words are not one of these commands.
    bool handle(const QStringList &words);

private:
    void cycles(int count, const QString &path);
    void tabs(int count);
    void subscribe();
    void pushes(int count);
    void drop();
    void recover();
    void minimize(int count);

    bool selectTab(int index);

    testing::AppHarness &m_app;
    PageStack &m_pages;
    QUrl m_origin;
    int m_pushesSent = 0;
};

} // namespace ordalis::bench
