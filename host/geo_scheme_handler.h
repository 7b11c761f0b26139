#pragma once

#include <QWebEngineUrlSchemeHandler>

namespace ordalis {

class MtGeoBridge;

// The mtgeo: scheme: a page's position request arrives as a script load,
// held open until the bridge answers, and answered with the script that
// calls the page back. Only documents of the service's origin get a
// position; any other gets "denied" at once.
class GeoSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    static constexpr char kScheme[] = "mtgeo";

    // Before the web engine starts.
    static void registerScheme();

    // bridge must outlive the handler.
    explicit GeoSchemeHandler(MtGeoBridge &bridge, QObject *parent = nullptr);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    MtGeoBridge &m_bridge;
};

} // namespace ordalis
