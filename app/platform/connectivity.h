#pragma once

#include <QNetworkInformation>
#include <QStringList>

namespace ordalis {

// The machine's current connection kinds, e.g. ["wifi"], ["ethernet"], or
// ["none"] when it is offline.
class Connectivity
{
public:
    virtual ~Connectivity() = default;
    virtual QStringList connectionKinds() const = 0;
};

// The kinds for one reading of the network state: ["none"] only when it is
// known to be disconnected; an unknown state counts as online.
QStringList connectionKindsFor(QNetworkInformation::Reachability reachability,
                               QNetworkInformation::TransportMedium medium);

// The shared instance used by the pages (QNetworkInformation underneath).
Connectivity &systemConnectivity();
// False when the system offers no reachability backend: every answer is
// then "other", i.e. online.
bool systemConnectivityHasBackend();

} // namespace ordalis
