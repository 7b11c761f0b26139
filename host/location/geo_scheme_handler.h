#pragma once

#include "base/repeat_limited_log.h"

#include <QWebEngineUrlSchemeHandler>

namespace ordalis {

class MtGeoBridge;

// The mtgeo: scheme: a page's position request arrives as an XHR, held
// open until the bridge answers, and answered with the text of the call
// that gives the page its answer. Only documents of the service's origin get a
// position; any other gets "denied" at once. A few requests wait at a time
// (each holds a connection to the page's process); more get "unavailable"
// at once.
class GeoSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    static constexpr char kScheme[] = "mtgeo";

    // Before the web engine starts.
    static void registerScheme();

    // bridge must outlive the handler.
    explicit GeoSchemeHandler(MtGeoBridge &bridge, QObject *parent = nullptr);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

    // The most requests waiting at once. A page's own script sends one at a
    // time; this bounds many documents, or a page that sends its own.
    static constexpr int kMaxWaiting = 16;

    int waitingCount() const { return m_waiting; }

private:
    MtGeoBridge &m_bridge;
    int m_waiting = 0;
    // Refusals, which a page can repeat in a loop.
    RepeatLimitedLog m_refusals;
};

} // namespace ordalis
