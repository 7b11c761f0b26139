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

    explicit RepeatLimitedLog(Writer write, std::chrono::milliseconds interval = std::chrono::seconds(1),
                              QObject *parent = nullptr);
    // Writes what is still counted.
    ~RepeatLimitedLog() override;

    void write(const QString &line) { write(line, 1); }
    // The line, come `times` times at once (counted where it was refused).
    void write(const QString &line, int times);

private:
    void flush();

    static constexpr int kDistinctLines = 8;

    Writer m_write;
    QTimer m_interval;
    // Lines written in this interval and how often each came again since.
    QHash<QString, int> m_repeats;
    // Lines beyond kDistinctLines in this interval.
    int m_others = 0;
    bool m_closing = false;
};

} // namespace ordalis
