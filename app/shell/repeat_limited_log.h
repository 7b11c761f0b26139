#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>

namespace ordalis {

// Writes a line at once, then counts the same line and writes the count
// once an interval ("<line> (y N mas en 1 s)") for as long as it keeps
// coming: something a page repeats in a loop costs a line per interval
// instead of a line per repeat. Lines of their own are kept apart, up to a
// few at a time; the rest are only counted.
class RepeatLimitedLog : public QObject
{
    Q_OBJECT

public:
    using Writer = std::function<void(const QString &)>;

    // Lines a page writes through its log channel: a busy page's start
    // writes a dozen different ones at once.
    static constexpr int kPageLines = 16;

    // distinctLines: how many different lines an interval writes in full.
    explicit RepeatLimitedLog(Writer write, std::chrono::milliseconds interval = std::chrono::seconds(1),
                              int distinctLines = 8, QObject *parent = nullptr);
    // Writes what is still counted.
    ~RepeatLimitedLog() override;

    void write(const QString &line);

private:
    void flush();

    Writer m_write;
    int m_distinctLines;
    QTimer m_interval;
    // Lines written in this interval and how often each came again since.
    QHash<QString, int> m_repeats;
    // Lines beyond kDistinctLines in this interval.
    int m_others = 0;
    bool m_closing = false;
};

} // namespace ordalis
