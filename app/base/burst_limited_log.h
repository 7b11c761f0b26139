#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>

namespace ordalis {

// Writes every line, up to a burst an interval; the lines beyond it are
// counted and written as one ("REGISTRO LIMITADO: N lineas mas en 1 s").
// While the flood goes on, every interval is only counted; an interval
// within the burst ends it. What a page logs as it works is written as it
// comes; a page logging in a loop costs a line an interval.
class BurstLimitedLog : public QObject
{
    Q_OBJECT

public:
    using Writer = std::function<void(const QString &)>;

    // Lines a page writes through its log channel: a busy page's start
    // writes a dozen at once.
    static constexpr int kPageLines = 16;

    explicit BurstLimitedLog(Writer write, int burst = kPageLines,
                             std::chrono::milliseconds interval = std::chrono::seconds(1), QObject *parent = nullptr);
    // Writes what is still counted.
    ~BurstLimitedLog() override;

    void write(const QString &line);

private:
    void endInterval();

    Writer m_write;
    int m_burst;
    QTimer m_interval;
    int m_written = 0;
    int m_counted = 0;
    // The last interval overflowed: this one is only counted.
    bool m_flooding = false;
};

} // namespace ordalis
