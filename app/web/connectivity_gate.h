#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

namespace ordalis {

class Connectivity;

// The connectivity test in front of every navigation of a tab page.
//
// The engine wants its navigation decision at once, so the page cannot wait
// for a second opinion before answering:
//  1. the cached answer says online: the navigation goes on now;
//  2. it says "none": the navigation is refused now and the gate asks again
//     after 800 ms;
//  3. still offline then: `blocked` runs (the page shows its offline screen);
//  4. back online: the address is marked as checked and `reissue` runs; the
//     page loads the address again, and when that navigation comes back here
//     it passes without a second check.
// Nothing runs after 800 ms when the page (context) is gone by then. The gate
// is a member of its context, so it lives exactly as long.
class ConnectivityGate
{
public:
    static constexpr std::chrono::milliseconds kRecheckDelay{800};

    // Writes a navigation's line; a frame's may go through a bound.
    using LogFunction = std::function<void(const QString &line, bool isMainFrame)>;

    ConnectivityGate(QObject *context, LogFunction log) : m_context(context), m_log(std::move(log)) {}

    void setConnectivity(Connectivity *connectivity) { m_connectivity = connectivity; }

    // True when the navigation to address may go on now.
    bool admit(const QString &address, std::function<void()> blocked, std::function<void()> reissue,
               bool isMainFrame = true);

    // "[wifi, ethernet]", the form of the CONNECTIVITY log lines.
    static QString describe(const QStringList &kinds);

private:
    bool online(const QString &logPrefix, bool isMainFrame) const;

    QPointer<QObject> m_context;
    LogFunction m_log;
    Connectivity *m_connectivity = nullptr;
    std::optional<QString> m_checkedAddress;
};

} // namespace ordalis
