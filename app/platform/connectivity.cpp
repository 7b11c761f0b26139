#include "connectivity.h"

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

// Reads the cached state of QNetworkInformation, so an answer never waits.
class NetworkInformationConnectivity final : public Connectivity
{
public:
    NetworkInformationConnectivity()
    {
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    }

    QStringList connectionKinds() const override
    {
        const QNetworkInformation *info = QNetworkInformation::instance();
        if (!info)
            return {u"other"_s};
        return connectionKindsFor(info->reachability(), info->transportMedium());
    }
};

} // namespace

QStringList connectionKindsFor(QNetworkInformation::Reachability reachability,
                               QNetworkInformation::TransportMedium medium)
{
    using Medium = QNetworkInformation::TransportMedium;
    if (reachability == QNetworkInformation::Reachability::Disconnected)
        return {u"none"_s};
    switch (medium) {
    case Medium::WiFi:
        return {u"wifi"_s};
    case Medium::Ethernet:
        return {u"ethernet"_s};
    case Medium::Cellular:
        return {u"mobile"_s};
    case Medium::Bluetooth:
        return {u"bluetooth"_s};
    case Medium::Unknown:
        break;
    }
    return {u"other"_s};
}

Connectivity &systemConnectivity()
{
    static NetworkInformationConnectivity connectivity;
    return connectivity;
}

bool systemConnectivityHasBackend()
{
    systemConnectivity();
    return QNetworkInformation::instance() != nullptr;
}

} // namespace ordalis
