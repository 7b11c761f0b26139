#include "connectivity_gate.h"

#include "platform/connectivity.h"

#include <QTimer>

using namespace Qt::StringLiterals;

namespace ordalis {

QString ConnectivityGate::describe(const QStringList &kinds)
{
    return u"["_s + kinds.join(u", "_s) + u"]"_s;
}

bool ConnectivityGate::online(const QString &logPrefix, bool isMainFrame) const
{
    const QStringList kinds = m_connectivity ? m_connectivity->connectionKinds() : QStringList{};
    m_log(logPrefix + describe(kinds), isMainFrame);
    return !kinds.contains(u"none"_s);
}

bool ConnectivityGate::admit(const QString &address, std::function<void()> blocked, std::function<void()> reissue,
                             bool isMainFrame)
{
    if (m_checkedAddress == address) {
        m_checkedAddress.reset();
        return true;
    }
    if (online(u"CONNECTIVITY 1: "_s, isMainFrame))
        return true;

    QTimer::singleShot(kRecheckDelay, m_context.data(),
                       [this, address, blocked = std::move(blocked), reissue = std::move(reissue), isMainFrame] {
                           if (!online(u"CONNECTIVITY 2: "_s, isMainFrame)) {
                               if (blocked)
                                   blocked();
                               return;
                           }
                           if (!reissue)
                               return;
                           m_checkedAddress = address;
                           reissue();
                       });
    return false;
}

} // namespace ordalis
