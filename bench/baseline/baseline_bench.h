#pragma once

#include "bench_commands.h"
#include "burst_tally.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QUrl>

#include <optional>

class QQmlEngine;
class QQuickItem;
class QQuickWindow;
class QQuickWebEngineProfile;

namespace ordalis::bench {

// The bare engine's side of each benchmark command; the driver answers the
// same commands for the app (see bench/README.md):
//   nav PATH      open PATH in a new view on top, time load and title, close it
//   open PATH     open PATH in a new view on top and keep it
//   close_all     close every view opened above the two first ones
//   turnos        the pages the app shows with appointments: the second view
//                 loads /turnos/?n=3 and the first page is told the count
//   burst N       the first view loads the bench page, which logs N numbered
//                 console messages at once; time until the last arrives
//   soak N PATH   N cycles of opening PATH in a new view and closing it
//   counts        web views alive
//   quit
class BaselineBench : public QObject, private BenchCommands
{
    Q_OBJECT

public:
    BaselineBench(QQmlEngine &engine, QQuickWindow *window, QQuickWebEngineProfile *profile, QUrl origin);

    // Creates the two views (the second hidden, as a tab behind the first)
    // and waits until both have loaded. Returns when that happened, in ms
    // since the process started.
    std::optional<double> start();

    void handle(const QStringList &words) { dispatchBenchCommand(*this, words); }

signals:
    void quitRequested();

private slots:
    void onConsoleLine(const QString &message);

private:
    struct Opened
    {
        double loadMs = 0;
        double titleMs = 0;
    };

    QUrl address(const QString &path) const;
    QQuickItem *createView(bool visible);
    // Opens url in a new view above the others and waits for its load and
    // title; times are from just before the view was created.
    std::optional<Opened> openView(const QUrl &url, QString &error);
    bool closeTopView();

    // BenchCommands
    void nav(const QString &path) override;
    void open(const QString &path) override;
    void closeAll() override;
    void turnos() override;
    void burst(int count) override;
    void soak(int cycles, const QString &path) override;
    void counts() override;
    void quit() override;

    QQmlEngine &m_engine;
    QPointer<QQuickWindow> m_window;
    QQuickWebEngineProfile *m_profile;
    QUrl m_origin;
    QQmlComponent m_viewComponent;
    QList<QPointer<QQuickItem>> m_tabViews;
    // Views opened above the first two, oldest first.
    QList<QPointer<QQuickItem>> m_opened;
    std::optional<BurstTally> m_burst;
    std::optional<double> m_burstLastAt;
};

} // namespace ordalis::bench
