/*
 * Turns each console message into an index and marks it in a table with one flag per expected
 * message. Only the first sight of an index in range changes the distinct count and the order
 * check; repeats and other texts just raise their own counters.
 */
#include "burst_tally.h"

#include "reply.h"

namespace ordalis::bench {

// m_expected is declared before m_seen, so it is already clamped when it sizes the table.
BurstTally::BurstTally(int expected) : m_expected(qMax(0, expected)), m_seen(m_expected, false)
{}

int BurstTally::indexOf(QStringView message)
{
    if (message.size() < 2 || message.front() != u'b')
        return -1;
    const QStringView digits = message.mid(1);
    // The page writes plain numbers; "b007" or "b+7" is not one of ours.
    if (digits.size() > 1 && digits.front() == u'0')
        return -1;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return -1;
    }
    // Digits alone can still overflow an int: "b99999999999" gives -1.
    bool ok = false;
    const int index = digits.toInt(&ok);
    return ok ? index : -1;
}

void BurstTally::add(QStringView message)
{
    const int index = indexOf(message);
    if (index < 0 || index >= m_expected) {
        ++m_foreign;
        return;
    }
    if (m_seen[index]) {
        ++m_duplicates;
        return;
    }
    m_seen[index] = true;
    ++m_distinct;
    // A gap keeps the order, as in b0, b2; a later b1 breaks it.
    if (index < m_previous)
        m_inOrder = false;
    m_previous = index;
}

bool BurstTally::lastArrived() const
{
    return m_expected > 0 && m_seen[m_expected - 1];
}

void replyBurst(Reply &reply, double ms, const BurstTally &tally)
{
    reply.add(QStringLiteral("ms"), ms)
        .add(QStringLiteral("received"), tally.distinct())
        .add(QStringLiteral("duplicates"), tally.duplicates())
        .add(QStringLiteral("missing"), tally.missing())
        .add(QStringLiteral("in_order"), tally.inOrder())
        .ok();
}

} // namespace ordalis::bench
