#pragma once

#include <QList>
#include <QStringView>

namespace ordalis::bench {

// Tallies a burst of numbered messages "b0" ... "b<expected-1>" as they
// arrive: how many distinct ones, duplicates, whether the last one came and
// whether they came in order. Anything else is counted as foreign.
class BurstTally
{
public:
    explicit BurstTally(int expected);

    void add(QStringView message);

    int expected() const { return m_expected; }
    int distinct() const { return m_distinct; }
    int duplicates() const { return m_duplicates; }
    int foreign() const { return m_foreign; }
    int missing() const { return m_expected - m_distinct; }
    bool complete() const { return m_distinct == m_expected; }
    // The message with the highest number has arrived (others may be missing).
    bool lastArrived() const;
    bool inOrder() const { return m_inOrder; }

    // The number in "b<number>", or -1 for any other text.
    static int indexOf(QStringView message);

private:
    int m_expected;
    QList<bool> m_seen;
    int m_distinct = 0;
    int m_duplicates = 0;
    int m_foreign = 0;
    int m_previous = -1;
    bool m_inOrder = true;
};

class Reply;

// Completes reply with the burst's figures: "ms" (first message posted to
// the last one arrived) and the tally's counts.
void replyBurst(Reply &reply, double ms, const BurstTally &tally);

} // namespace ordalis::bench
