#include "live_region_relay.h"

namespace ordalis {

LiveRegionRelay::LiveRegionRelay(QObject *parent) : QObject(parent)
{
    m_turn.setSingleShot(true);
    m_turn.setInterval(kInterval);
    connect(&m_turn, &QTimer::timeout, this, &LiveRegionRelay::flush);
}

void LiveRegionRelay::said(const QString &text)
{
    QString words = text.simplified().left(kMaxLength);
    if (words.isEmpty())
        return;
    if (m_turn.isActive()) {
        m_pending = std::move(words);
        return;
    }
    m_turn.start();
    emit announce(words);
}

void LiveRegionRelay::flush()
{
    if (m_pending.isEmpty())
        return;
    m_turn.start();
    emit announce(std::exchange(m_pending, QString()));
}

} // namespace ordalis
