#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>

namespace ordalis {

// What a page's live regions (aria-live, role status, alert or log) say,
// on its way to the screen reader: Qt's bridge does not pass the engine's
// live-region changes on, so a watcher in the app's own script world reports
// each region's new words here. The page writes them, so they are bounded:
// at most kMaxLength characters of each, and at most one message per
// kInterval (the newest waits for the next turn and wins).
class LiveRegionRelay : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype kMaxLength = 300;
    static constexpr std::chrono::milliseconds kInterval{400};

    explicit LiveRegionRelay(QObject *parent = nullptr);

    // From the watcher: the region's words now.
    Q_INVOKABLE void said(const QString &text);

signals:
    void announce(const QString &text);

private:
    void flush();

    QTimer m_turn;
    QString m_pending;
};

} // namespace ordalis
