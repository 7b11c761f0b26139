#pragma once

#include <QList>
#include <QStringList>
#include <QStringView>

namespace ordalis::bench {

// Time stamps for a growing list of console lines: each poll() stamps the
// lines added since the last poll with the time given, so a line's stamp is
// late by at most the polling interval.
class LineClock
{
public:
    // lines must outlive the clock (e.g. a console capture's list).
    explicit LineClock(const QStringList &lines) : m_lines(lines) {}

    void poll(double nowMs);

    // Lines stamped so far; new lines are only seen after a poll().
    qsizetype size() const { return m_stamps.size(); }
    const QString &text(qsizetype index) const { return m_lines.at(index); }
    double stamp(qsizetype index) const { return m_stamps.at(index); }

    // The first stamped line at or after from that contains needle, or -1.
    qsizetype find(QStringView needle, qsizetype from = 0) const;

private:
    const QStringList &m_lines;
    QList<double> m_stamps;
};

} // namespace ordalis::bench
